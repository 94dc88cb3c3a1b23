#pragma once

class RoteiroLogin;

// The maker's services in the login: the identity row and the version report at the end of every press
// of OK, and the bills button.
void RegistraServicosLogin(RoteiroLogin &passos);
// Into the login window's steps.
void RegistraServicosLogin();
