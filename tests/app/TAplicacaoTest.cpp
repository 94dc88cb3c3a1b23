/*
 * Checks three static functions of the application class. entregaProtegida runs a callable; when
 * it throws anything, it shows one error message and returns false. textoExcecao ends an
 * exception's text with a full stop unless the text already ends in punctuation.
 * CarregaTraducoesQt installs Qt's Brazilian Portuguese translations.
 */
#include "app/TAplicacao.h"

#include "RecordingPresenter.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

TEST(TAplicacao, AnExceptionLeavingAnEventIsShownOnceAndTheProgramGoesOn)
{
    // Records the messages shown instead of showing them.
    RecordingPresenter mensagens;
    const bool entregue = TAplicacao::entregaProtegida(
        []() -> bool { throw rtl::Exception(QStringLiteral("Tabela \"PARACAD\" não encontrada")); });
    EXPECT_FALSE(entregue);
    ASSERT_EQ(mensagens.count(), 1);
    // The text gets a full stop added, and the program's display name is the title.
    EXPECT_EQ(mensagens.last().texto, QStringLiteral("Tabela \"PARACAD\" não encontrada."));
    EXPECT_EQ(mensagens.last().titulo, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(mensagens.last().icone, msg::Icone::Erro);
    EXPECT_EQ(mensagens.last().botoes, msg::Botoes(msg::OK));

    // An int and a std::runtime_error are caught too, each giving one more message.
    EXPECT_FALSE(TAplicacao::entregaProtegida([]() -> bool { throw 42; }));
    EXPECT_FALSE(TAplicacao::entregaProtegida([]() -> bool { throw std::runtime_error("falha"); }));
    EXPECT_EQ(mensagens.count(), 3);
    EXPECT_TRUE(TAplicacao::entregaProtegida([] { return true; }));
    EXPECT_EQ(mensagens.count(), 3);
}

TEST(TAplicacao, FullStopIsAddedUnlessTheMessageEndsInPunctuation)
{
    const struct {
        const char *mensagem, *exibida;
    } casos[] = {{"Falhou", "Falhou."},        {"Falhou.", "Falhou."}, {"Falhou!", "Falhou!"},
                 {"Código (X)", "Código (X)"}, {"Linha\r", "Linha\r"}, {"", ""}};
    // A closing parenthesis or a trailing carriage return also prevents the full stop, and an
    // empty text stays empty.
    for (const auto &c : casos)
        EXPECT_EQ(TAplicacao::textoExcecao(QString::fromUtf8(c.mensagem)), QString::fromUtf8(c.exibida))
            << c.mensagem;
}

TEST(TAplicacao, QtsOwnButtonsSpeakPortuguese)
{
    QTranslator *traducao = TAplicacao::CarregaTraducoesQt();
    ASSERT_NE(traducao, nullptr) << "Qt's Portuguese (Brazil) translations are missing";
    QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    // Compared without the '&' that marks the shortcut letter.
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
              QStringLiteral("Salvar"));
    // Removed before it is deleted, so later tests do not run with it installed.
    QCoreApplication::removeTranslator(traducao);
    delete traducao;
}

} // namespace
