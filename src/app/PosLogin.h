#pragma once

class RoteiroLogin;

// The login's start-of-session steps, registered in their moments: the movement-trigger check
// (activation), the database-update lock, the cash-posting period and the fiscal-file reminder (inside
// the login core), the post-login work (database context, invoice files, benefit-code notice); and the
// "Requisitos Técnicos" link.
void RegistraPosLogin(RoteiroLogin &passos);
// Into the login window's steps.
void RegistraPosLogin();
