// The password dialogs of the engine's kit: one asks for a password the
// caller holds (three attempts), the other asks for a new one twice or lets
// the user remove it. Nothing here stores a password: the caller passes the
// current one and receives the new one. Password fields show bullets and
// take at most 31 characters.
//
// Main thread only; application-modal.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/platform/QN_MacTypes.h"

constexpr OSType kCommandClear = FourCC("clea");

// The working record of one password dialog, handed to its handler.
struct PasswordVars {
    PasswordVars();

    ControlRef passwordField;
    ControlRef confirmField;
    ControlRef okButton;
    Str31 enteredPassword;
    Str31 expectedPassword;
    Str31 confirmPassword;
    int8_t triesLeft; // 3 at construction
    uint32_t result;
    Str255 clearPrompt;
};

// 'ok  ' when the user typed password exactly (case and diacritics count),
// 'not!' when cancelled or after three wrong entries, 0 when the handler
// could not be installed.
OSType PasswordDialog(const unsigned char* prompt, const unsigned char* password);
// 'ok  ' when a new password was set or the password removed (password
// then holds the new one, empty after None), 'not!' when cancelled, 0 when
// the handler could not be installed. password holds the current one on
// entry (empty: none, and "None" is disabled).
OSType NewPasswordDialog(const unsigned char* prompt, unsigned char* password,
                         const unsigned char* clearPrompt);
OSStatus PasswordDialogHandler(EventHandlerCallRef call, EventRef event, void* vars);
OSStatus NewPasswordDialogHandler(EventHandlerCallRef call, EventRef event, void* vars);
// The clear text of a password field (at most 255 bytes). A control that is
// no password field is reported ("GetControlText() failed.", not fatal)
// and leaves text alone.
void GetPasswordText(ControlRef field, unsigned char* text);
