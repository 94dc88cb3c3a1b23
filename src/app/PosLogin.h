#pragma once

// The login's start-of-session work, installed into the login window's seams: the movement-trigger
// check, the database-update lock, the cash-posting period, the fiscal-file reminder, the database
// context, the invoice files, the benefit-code notice and the "Requisitos Técnicos" link.
void RegistraPosLogin();
