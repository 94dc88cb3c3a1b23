/*
 * Checks the message helpers from the caller's side. msg::dialogo, msg::mostra, msg::caixa and the
 * TMessageUtil wrappers build a msg::Mensagem and pass it to the current presenter. A
 * RecordingPresenter records each message while it exists and answers from a queue of responses,
 * falling back to the default button once the queue is empty. The Qt presenter is tested apart by
 * building a QMessageBox through ApresentadorQt::criaCaixa without showing it. The last two tests
 * take the presenter away or start the ending through msg::defineEncerramento, where the answer
 * comes from the buttons alone.
 */
#include "framework/widgets/MensagensQt.h"

#include "RecordingPresenter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace
{
// Sorted so the comparison does not depend on the order the buttons were added; for Sim|Nao the
// list is {"&Não", "&Sim"}, since N sorts before S.
QStringList buttonTexts(QMessageBox *box)
{
    QStringList t;
    for (QAbstractButton *b : box->buttons())
        t << b->text();
    t.sort();
    return t;
}
} // namespace

TEST(Mensagens, DialogKindsHaveTheirCaptionsAndIcons)
{
    RecordingPresenter rec;
    struct Case {
        msg::Tipo tipo;
        const char *titulo;
        msg::Icone icone;
    } cases[] = {
        {msg::Tipo::Alerta, "Alerta", msg::Icone::Alerta},
        {msg::Tipo::Erro, "Erro", msg::Icone::Erro},
        {msg::Tipo::Informacao, "Informação", msg::Icone::Informacao},
        {msg::Tipo::Confirmacao, "Confirmação", msg::Icone::Pergunta},
    };
    for (const Case &c : cases) {
        // Without a buttons argument every kind gets a single OK button, which the third
        // expectation pins.
        msg::dialogo("texto", c.tipo);
        EXPECT_EQ(rec.last().titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(rec.last().icone, c.icone);
        EXPECT_EQ(rec.last().botoes, msg::Botoes(msg::OK));
    }

    // mostra takes its caption from the application display name and shows no icon.
    QGuiApplication::setApplicationDisplayName("Zirovuzur");
    msg::mostra("simples");
    EXPECT_EQ(rec.last().titulo, "Zirovuzur");
    EXPECT_EQ(rec.last().icone, msg::Icone::Nenhum);

    // The text reaches the presenter as given, carriage return included; turning "\r" into a line
    // break happens only in the Qt box.
    msg::caixa(QString::fromUtf8("Período inválido.\r05/06/205"), "Atenção", msg::Icone::Erro);
    EXPECT_EQ(rec.last().titulo, QString::fromUtf8("Atenção"));
    EXPECT_EQ(rec.last().texto, QString::fromUtf8("Período inválido.\r05/06/205"));
    EXPECT_EQ(rec.last().icone, msg::Icone::Erro);
    // Four dialogs from the table plus mostra and caixa make six recorded messages.
    EXPECT_EQ(rec.count(), 6);
}

TEST(Mensagens, QuestionsAreAnsweredFromTheQueueThenByTheDefaultButton)
{
    RecordingPresenter rec;
    // Queued answers are used in order, one per question: "a" gets Nao, "b" gets Cancelar, and "c"
    // finds the queue empty and gets its default button Sim.
    rec.responde(msg::Nao);
    rec.responde(msg::Cancelar);
    EXPECT_EQ(msg::dialogo("a", msg::Tipo::Confirmacao, msg::Sim | msg::Nao), msg::Nao);
    EXPECT_EQ(msg::dialogo("b", msg::Tipo::Confirmacao, msg::Sim | msg::Nao | msg::Cancelar), msg::Cancelar);
    EXPECT_EQ(msg::dialogo("c", msg::Tipo::Confirmacao, msg::Sim | msg::Nao), msg::Sim);
    // For Sim|Nao the default is Sim and the escape is Nao.
    EXPECT_EQ(rec.last().padrao, msg::Sim);
    EXPECT_EQ(rec.last().escape, msg::Nao);
}

TEST(Mensagens, TheQtBoxShowsPortugueseButtonsAndLineBreaks)
{
    struct Case {
        msg::Botoes botoes;
        QStringList textos;
        const char *padrao, *escape;
    } cases[] = {
        {msg::OK, {"OK"}, "OK", "OK"},
        {msg::Sim | msg::Nao, {"&Não", "&Sim"}, "&Sim", "&Não"},
        {msg::Sim | msg::Nao | msg::Cancelar, {"&Não", "&Sim", "Cancelar"}, "&Sim", "Cancelar"},
        {msg::OK | msg::Cancelar, {"Cancelar", "OK"}, "OK", "Cancelar"},
    };
    for (const Case &c : cases) {
        msg::Mensagem m;
        m.titulo = "Confirmação";
        // A lone "\r" and a "\r\n" must each become one "\n" in the box text, as the text
        // expectation below shows.
        m.texto = "linha 1\rlinha 2\r\nlinha 3";
        m.icone = msg::Icone::Pergunta;
        m.botoes = c.botoes;
        // Default is OK when offered, else Sim; escape prefers Cancelar, then Nao, then OK, so
        // Sim|Nao|Cancelar gets "&Sim" and "Cancelar".
        m.padrao = c.botoes.testFlag(msg::OK) ? msg::OK : msg::Sim;
        m.escape = c.botoes.testFlag(msg::Cancelar) ? msg::Cancelar
                   : c.botoes.testFlag(msg::Nao)    ? msg::Nao
                                                    : msg::OK;
        // The box is never shown, so the unique_ptr is what deletes it at the end of each case.
        std::unique_ptr<QMessageBox> box(msg::ApresentadorQt::criaCaixa(m));
        EXPECT_EQ(box->windowTitle(), "Confirmação");
        EXPECT_EQ(box->text(), "linha 1\nlinha 2\nlinha 3");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(buttonTexts(box.get()), c.textos);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.padrao));
        EXPECT_EQ(box->escapeButton()->text(), QString::fromUtf8(c.escape));
    }
}

TEST(TMessageUtil, AlertaAndConfirmaUseTheirDialogsAndFocusAControlThatCanTakeIt)
{
    RecordingPresenter rec;
    QWidget janela;
    auto *outro = new QLineEdit(&janela);
    auto *alvo = new QLineEdit(&janela);
    // The window is shown so the line edits can take focus; outro then holds it, so a move to alvo
    // can be seen.
    janela.show();
    outro->setFocus();

    EXPECT_TRUE(TMessageUtil::Alerta("Atenção!"));
    EXPECT_EQ(rec.last().titulo, "Alerta");
    EXPECT_EQ(rec.last().botoes, msg::Botoes(msg::OK));

    EXPECT_TRUE(TMessageUtil::Alerta("x", alvo));
    EXPECT_EQ(janela.focusWidget(), alvo);

    // Hidden or disabled: the warning is shown and the focus stays where it was.
    outro->setFocus();
    alvo->setEnabled(false);
    EXPECT_TRUE(TMessageUtil::Alerta("x", alvo));
    EXPECT_EQ(janela.focusWidget(), outro);
    alvo->setEnabled(true);
    alvo->hide();
    EXPECT_TRUE(TMessageUtil::Alerta("x", alvo));
    EXPECT_EQ(janela.focusWidget(), outro);
    alvo->show();

    // Sim answers Confirma, giving true; Nao answers ConfirmaFoco, giving false, and alvo still
    // gets the focus.
    rec.responde(msg::Sim);
    rec.responde(msg::Nao);
    EXPECT_TRUE(TMessageUtil::Confirma("Continua?"));
    EXPECT_EQ(rec.last().titulo, "Confirmação");
    EXPECT_EQ(rec.last().botoes, msg::Sim | msg::Nao);
    EXPECT_FALSE(TMessageUtil::ConfirmaFoco("De novo?", alvo));
    EXPECT_EQ(janela.focusWidget(), alvo);
    // Four Alerta calls and the two confirmations make six messages.
    EXPECT_EQ(rec.count(), 6);
}

TEST(Mensagens, WithoutAPresenterNoBoxIsShownAndTheDefaultButtonAnswers)
{
    msg::defineApresentadorPadrao(nullptr);
    // With no presenter the default button is the answer: Sim for Sim|Nao, OK for OK|Cancelar, and
    // so Confirma returns true.
    EXPECT_EQ(msg::dialogo("a", msg::Tipo::Confirmacao, msg::Sim | msg::Nao), msg::Sim);
    EXPECT_EQ(msg::caixa("b", "t", msg::Icone::Erro, msg::OK | msg::Cancelar), msg::OK);
    EXPECT_TRUE(TMessageUtil::Confirma("c"));
}

// Once the ending began no presenter is asked and every message gets the answer that changes nothing; a box
// that was up when it began gets that answer too, whatever was pressed in it.
TEST(Mensagens, DuringAnEndingEveryQuestionGetsTheAnswerThatChangesNothing)
{
    RecordingPresenter rec;
    struct Caso {
        msg::Botoes botoes;
        msg::Botao resposta;
    } casos[] = {{msg::OK, msg::OK},
                 {msg::Sim | msg::Nao, msg::Nao},
                 {msg::Sim | msg::Nao | msg::Cancelar, msg::Cancelar},
                 {msg::OK | msg::Cancelar, msg::Cancelar}};
    for (const Caso &c : casos) {
        // Up when the ending begins; the default button is pressed.
        rec.aoApresentar = [](const msg::Mensagem &) { msg::defineEncerramento(true); };
        EXPECT_EQ(msg::dialogo("a", msg::Tipo::Confirmacao, c.botoes), c.resposta);
        EXPECT_EQ(rec.count(), 1);
        // Asked during the ending: no box.
        EXPECT_EQ(msg::dialogo("b", msg::Tipo::Confirmacao, c.botoes), c.resposta);
        EXPECT_EQ(msg::caixa("c", "t", msg::Icone::Pergunta, c.botoes), c.resposta);
        EXPECT_EQ(rec.count(), 1);
        // Ending cleared and recorder emptied so every case starts again from a count of zero.
        msg::defineEncerramento(false);
        rec.clear();
    }
    rec.aoApresentar = nullptr;
    // Outside the ending Confirma gets the default Sim; inside it gets Nao and returns false.
    EXPECT_TRUE(TMessageUtil::Confirma("d"));
    msg::defineEncerramento(true);
    EXPECT_FALSE(TMessageUtil::Confirma("e"));
    msg::defineEncerramento(false);
}
