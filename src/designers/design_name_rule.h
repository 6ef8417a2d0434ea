#pragma once
// The check of a name typed into the table designer for the table or its key: present, at most
// 128 bytes in code page 932, and accepted by F_CheckName. Each refusal is shown as a warning.
#include <QString>

#include "core/identifiers.h"

class QWidget;

namespace quarnel {

inline constexpr int kDesignNameMaxBytes = 128;

// `kindText` opens the messages ("テーブル名", "プライマリーキー名"); `kind` is F_CheckName's.
bool F_CheckDesignName(const QString& name, const QString& kindText, NameKind kind, QWidget* parent);

}  // namespace quarnel
