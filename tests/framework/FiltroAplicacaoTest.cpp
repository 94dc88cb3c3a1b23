#include "framework/widgets/FiltroAplicacao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace
{

// Sends a user event to `alvo`; what the handlers noted of it.
QStringList envia(QObject &alvo, QStringList &vistos)
{
    vistos.clear();
    QEvent evento(QEvent::User);
    QCoreApplication::sendEvent(&alvo, &evento);
    return vistos;
}

// The one application-wide filter: installed with the first inscription, removed with the last; the
// newest handler sees each event first and may stop it; a handler may end another's inscription.
TEST(FiltroAplicacaoTest, InstalledOnceNewestFirstAndRemovedWithTheLast)
{
    ASSERT_EQ(FiltroAplicacao::instalado(), nullptr);
    QStringList vistos;
    QObject alvo;
    std::unique_ptr<FiltroAplicacao::Inscricao> segunda;
    {
        FiltroAplicacao::Inscricao primeira([&](QObject *destino, QEvent *e) {
            if (destino == &alvo && e->type() == QEvent::User)
                vistos << QStringLiteral("primeira");
            return false;
        });
        ASSERT_NE(FiltroAplicacao::instalado(), nullptr);
        segunda = std::make_unique<FiltroAplicacao::Inscricao>([&](QObject *destino, QEvent *e) {
            if (destino != &alvo || e->type() != QEvent::User)
                return false;
            vistos << QStringLiteral("segunda");
            return true;
        });
        EXPECT_EQ(FiltroAplicacao::instalado()->inscritos(), 2);
        EXPECT_EQ(envia(alvo, vistos), QStringList{QStringLiteral("segunda")});

        // A handler that ends the other inscription while the event goes round.
        FiltroAplicacao::Inscricao terceira([&](QObject *destino, QEvent *e) {
            if (destino == &alvo && e->type() == QEvent::User) {
                vistos << QStringLiteral("terceira");
                segunda.reset();
            }
            return false;
        });
        EXPECT_EQ(envia(alvo, vistos), (QStringList{QStringLiteral("terceira"), QStringLiteral("primeira")}));
    }
    EXPECT_EQ(FiltroAplicacao::instalado(), nullptr);
    EXPECT_TRUE(envia(alvo, vistos).isEmpty());
}

// A window's inscription holds only while the window is shown, and a window shown again goes first.
TEST(FiltroAplicacaoTest, AWindowIsInscribedWhileItIsShown)
{
    QStringList vistos;
    QObject alvo;
    auto tratador = [&](const QString &nome) {
        return [&vistos, &alvo, nome](QObject *destino, QEvent *e) {
            if (destino == &alvo && e->type() == QEvent::User)
                vistos << nome;
            return false;
        };
    };
    QWidget primeira, segunda;
    segunda.show();
    FiltroAplicacao::Inscricao a(&primeira, tratador(QStringLiteral("primeira")));
    FiltroAplicacao::Inscricao b(&segunda, tratador(QStringLiteral("segunda"))); // shown already
    EXPECT_FALSE(a.inscrita());
    EXPECT_TRUE(b.inscrita());
    EXPECT_EQ(envia(alvo, vistos), QStringList{QStringLiteral("segunda")});

    primeira.show();
    EXPECT_EQ(envia(alvo, vistos), (QStringList{QStringLiteral("primeira"), QStringLiteral("segunda")}));
    segunda.hide();
    EXPECT_EQ(envia(alvo, vistos), QStringList{QStringLiteral("primeira")});
    segunda.show();
    EXPECT_EQ(envia(alvo, vistos), (QStringList{QStringLiteral("segunda"), QStringLiteral("primeira")}));

    primeira.hide();
    segunda.hide();
    EXPECT_EQ(FiltroAplicacao::instalado(), nullptr);
    EXPECT_TRUE(envia(alvo, vistos).isEmpty());
}

} // namespace
