#pragma once

class TTelaSenha;

// The maker's services in the login: the identity row and the two reports at the end of every press
// of OK, and the bills button.
void RegistraServicosLogin();

// The bills button's checks: every access datum filled, user and branch accepted, the password right
// (a wrong one counts as a failed attempt of the run) and a manager or a user with full right to the bills.
bool FPermiteBaixarBoletos(TTelaSenha &Tela);
