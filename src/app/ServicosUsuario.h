#pragma once

class TMenuPrin;

// The user services the login calls, over the main window: the password change, the personal menu
// and its rebuild at login, the offline decision, and the administrator's release of the notices
// (whose refused tries count toward the login's limit of failed attempts).
void RegistraServicosUsuario(TMenuPrin &menu);
