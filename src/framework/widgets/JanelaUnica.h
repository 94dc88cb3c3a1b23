#pragma once

#include "framework/widgets/FiltroAplicacao.h"

#include <QPointer>
#include <memory>

// A window of which at most one exists at a time: a process-wide reference holds it (instancia()) and is
// cleared when the window goes, and the window sees the program's events through FiltroAplicacao while it
// is shown. J derives from its Qt window class first and from JanelaUnica<J> after it, so that the
// inscription ends and the reference is cleared before the window's widgets go:
//
//     class TFPesqFornece : public QDialog, public JanelaUnica<TFPesqFornece>
//     ...
//     TFPesqFornece::TFPesqFornece(...) : QDialog(parent)
//     {
//         ...
//         registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino,
//         evento); });
//     }
template <class J> class JanelaUnica
{
public:
    // The open window, or nullptr.
    static J *instancia() { return s_aberta; }

    JanelaUnica(const JanelaUnica &) = delete;
    JanelaUnica &operator=(const JanelaUnica &) = delete;
    JanelaUnica(JanelaUnica &&) = delete;
    JanelaUnica &operator=(JanelaUnica &&) = delete;

protected:
    JanelaUnica() = default;
    ~JanelaUnica() { encerraJanela(); }

    // `janela` (this window, once its controls are made) is the open one, and `tratador` sees every event
    // of the program while it is shown.
    void registraJanela(J *janela, FiltroAplicacao::Tratador tratador)
    {
        m_janela = janela;
        s_aberta = janela;
        m_inscricao = std::make_unique<FiltroAplicacao::Inscricao>(janela, std::move(tratador));
    }
    // The window is closing (it is freed later): it sees no more events and is no longer the open one.
    void encerraJanela()
    {
        m_inscricao.reset();
        if (s_aberta == m_janela)
            s_aberta = nullptr;
    }

private:
    static inline QPointer<J> s_aberta;
    J *m_janela = nullptr;
    std::unique_ptr<FiltroAplicacao::Inscricao> m_inscricao;
};
