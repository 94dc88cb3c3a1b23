#pragma once

class QWidget;

// The window helpers of unit funcoes.

// Centres the window on its screen, 90 pixels above the middle; the top never goes above the screen.
void CentralizaForm(QWidget *Form);
