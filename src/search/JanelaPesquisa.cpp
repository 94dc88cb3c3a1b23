#include "search/JanelaPesquisa.h"

#include "framework/Mensagens.h"
#include "platform/rtl/Exception.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace JanelaPesquisa
{

quint16 CodigoTecla(const QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return VK_RETURN;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return quint16(112 + (k - Qt::Key_F1));
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return quint16(k);
    switch (k) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

QWidget *FocoEm(const QWidget *Janela)
{
    QWidget *w = QApplication::focusWidget();
    return w && (w == Janela || Janela->isAncestorOf(w)) ? w : nullptr;
}

namespace
{

bool podeTerFoco(const QWidget *Janela, const QWidget *w)
{
    return w && Janela->isAncestorOf(w) && w->isVisibleTo(Janela) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

void FocaProximo(QWidget *Janela, bool Adiante)
{
    QWidget *atual = FocoEm(Janela);
    if (!atual)
        atual = Janela;
    QWidget *w = atual;
    for (int passos = 0; passos < 1000; ++passos) {
        w = Adiante ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual)
            return;
        if (podeTerFoco(Janela, w)) {
            w->setFocus(Adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool FocaSePuder(QWidget *Controle)
{
    if (!Controle || !Controle->isEnabled() || !Controle->isVisibleTo(Controle->window()))
        return false;
    Controle->setFocus(Qt::OtherFocusReason);
    return true;
}

void MostraErro(const std::exception &e)
{
    QString texto = rtl::Exception::messageOf(e);
    if (!texto.isEmpty() && texto.back() > QLatin1Char('.'))
        texto += QLatin1Char('.');
    try {
        msg::caixa(texto, QGuiApplication::applicationDisplayName(), msg::Icone::Erro, msg::OK);
    } catch (...) {
        // Nothing is left to report the error with.
    }
}

bool Protegido(const std::function<void()> &Tratador)
{
    try {
        Tratador();
        return true;
    } catch (const std::exception &e) {
        MostraErro(e);
    }
    return false;
}

} // namespace JanelaPesquisa
