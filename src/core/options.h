#pragma once
// Reads the Option section of the settings file into AppState.
namespace quarnel {

// NOMSG, COMMA and TRACE are on only for exactly "TRUE"; SAVEP is off only for exactly "FALSE".
// PATHA..PATHD default to gAppPath, and fall back to it when the folder does not exist.
void S_LoadOptions();

}  // namespace quarnel
