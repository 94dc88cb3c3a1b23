#pragma once

class QLineEdit;

// The box keeps what is typed in upper case (the cursor stays where it was).
void EdicaoMaiuscula(QLineEdit *caixa);
