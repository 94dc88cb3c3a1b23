// A child of the signal tests: the program's signal object over a plain event loop, with a grace period
// of one second and a bound of five seconds on the ending. argv[1] says what the GUI thread does:
//   lento   the loop is free; the orderly end takes three seconds (past the grace period), then returns 0
//   preso   once ready, the loop is held for two minutes (as by a database call that waits)
//   parado  the loop is free; the orderly end holds for two minutes (as a detach from a server that
//           stopped answering)
//   pergunta <buttons> <shown>  a question with the buttons argv[2] (msg::Botoes, as a number): with
//           argv[3] "1" its box is up (a QMessageBox) when the signal comes, else the orderly end asks it
// Prints "pronto" once it waits for a signal, "encerrando" when the orderly end begins, "resposta <button>"
// once the question was answered and "fim <code>" after the loop returned, with the status the program
// would end with.
#include "app/EncerramentoPorSinal.h"
#include "framework/Mensagens.h"
#include "framework/widgets/MensagensQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

void pergunta(msg::Botoes botoes)
{
    const msg::Botao resposta =
        msg::dialogo(QStringLiteral("Deseja salvar?"), msg::Tipo::Confirmacao, botoes);
    std::printf("resposta %d\n", int(resposta));
    std::fflush(stdout);
}

// "pronto" once the question's box is up.
void prontoComCaixa()
{
    if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        QTimer::singleShot(20, QCoreApplication::instance(), prontoComCaixa);
        return;
    }
    std::puts("pronto");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const bool preso = std::strcmp(argv[1], "preso") == 0;
    const bool parado = std::strcmp(argv[1], "parado") == 0;
    const bool comPergunta = std::strcmp(argv[1], "pergunta") == 0 && argc > 3;
    const msg::Botoes botoes = comPergunta ? msg::Botoes(std::atoi(argv[2])) : msg::Botoes();
    const bool caixa = comPergunta && std::strcmp(argv[3], "1") == 0;
    EncerramentoPorSinal::bloqueiaSinais();
    const std::unique_ptr<QCoreApplication> app(comPergunta ? new QApplication(argc, argv)
                                                            : new QCoreApplication(argc, argv));
    if (comPergunta)
        msg::ApresentadorQt::instalaComoPadrao();
    const EncerramentoPorSinal sinais(
        [parado, comPergunta, caixa, botoes] {
            std::puts("encerrando");
            std::fflush(stdout);
            if (comPergunta && !caixa)
                pergunta(botoes);
            if (!comPergunta)
                QThread::sleep(parado ? 120 : 3);
            QCoreApplication::exit(0);
        },
        nullptr, std::chrono::seconds(1), std::chrono::seconds(5));
    QTimer::singleShot(0, app.get(), [preso, caixa, botoes] {
        if (caixa) {
            QTimer::singleShot(0, QCoreApplication::instance(), prontoComCaixa);
            pergunta(botoes);
            return;
        }
        std::puts("pronto");
        std::fflush(stdout);
        if (preso)
            QThread::sleep(120);
    });
    const int codigo = EncerramentoPorSinal::codigoDeSaida(QCoreApplication::exec());
    std::printf("fim %d\n", codigo);
    std::fflush(stdout);
    return codigo;
}
