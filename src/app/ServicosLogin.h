#pragma once

class TTelaSenha;

// The maker's services in the login: the identity row and the two reports at the end of every press
// of OK, and the bills button.
void RegistraServicosLogin();
