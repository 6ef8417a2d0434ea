#pragma once
// The table and view designers walk the user through two pages and offer the same "ファイル"
// menu for it; one builder keeps their item names, texts and keys from drifting apart.
#include <QAction>
#include <QMainWindow>
#include <array>

namespace quarnel {

struct TwoPageFileMenu {
    std::array<QAction*, 2> move{};  // next page, previous page
    std::array<QAction*, 2> exe{};   // create, show the statement
    QAction* exit = nullptr;
};

enum class ExitSeparator { Before, None };

TwoPageFileMenu addTwoPageFileMenu(QMainWindow* window, ExitSeparator exitSeparator);

}  // namespace quarnel
