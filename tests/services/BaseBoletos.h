/*
 * Gives the bills service tests a shared fixture and the data its fake server returns. SetUp
 * writes a settings file into a temporary folder that points the bills address at the loopback
 * server, makes the configuration singleton read it and installs a connected internet state;
 * TearDown undoes both global settings. titulo builds one bill and lista turns bills into the
 * compact JSON array that the server sends as the list. token and the two path helpers give the
 * URLs that the client is expected to request at the fixed time agora.
 */
#pragma once

#include "RecordingPresenter.h"
#include "ServidorHttp.h"

#include "framework/Configuracao.h"
#include "platform/os/InternetState.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// One bill as the service lists it; `muda` replaces or removes keys.
inline QJsonObject titulo(const QString &coddocto, double valor = 10.5)
{
    // Every value is text except valordocto, which is a number. The name holds a double quote, a
    // dash and accented letters, which the JSON must escape and encode. nossonumero follows the
    // document code, so titulo("123") gets "NN123".
    return QJsonObject{{"codcliente", "0042"},
                       {"cgccpf", "12.345.678/0001-90"},
                       {"nome", "DOCES \"DULVIX\" LTDA — AÇÚCAR"},
                       {"enderecocob", "RUA DAS FLORES, 10"},
                       {"bairrocob", "CENTRO"},
                       {"cidade", "SERRA AZULADA"},
                       {"estado", "PR"},
                       {"cepcob", "85000000"},
                       {"dt_emissao", "2025-02-01"},
                       {"dt_vencimentoold", "10/03/2025"},
                       {"dt_vencimento", "2025-03-20T00:00:00"},
                       {"nossonumero", "NN" + coddocto},
                       {"coddocto", coddocto},
                       {"valordocto", valor},
                       {"naocobrartarifaboleto", "N"},
                       {"email", "financeiro@dulvix.example"},
                       {"codempresa", "01"},
                       {"codbanco", "0341"},
                       {"codcart", "109"}};
}

// The bills are written in order into a compact JSON array, which is the body the server sends for
// the list; an empty list gives "[]".
inline QByteArray lista(const QList<QJsonObject> &titulos)
{
    QJsonArray a;
    for (const QJsonObject &t : titulos)
        a.append(t);
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// A loopback bills service, settings of its own (caps of 64 KB on the list, 256 KB on the archive and
// 1 MB on what it unpacks), a recording message presenter, an internet connection and a fixed clock
// (07/03/2025 09:59:30).
class BaseBoletos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before any file is written when the temporary folder
        // could not be made.
        ASSERT_TRUE(pasta.isValid());
        QFile f(pasta.filePath(QStringLiteral("Zirovuzur.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bills address is the loopback server's base followed by a slash, so every request
        // the client makes goes to this test's server.
        f.write("[ServicosWeb]\nEnderecoBoletos=" + servidor.base().toUtf8() +
                "/\nTempoLimite=2\nPrazoTotal=30\nTamanhoMaximoListaKB=64\nTamanhoMaximoBoletosKB=256\n"
                "[Descompactacao]\nTamanhoMaximoMB=1\n");
        f.close();
        // The file is closed before defineArquivo and recarrega, so the singleton reads the full
        // content.
        Configuracao::defineArquivo(f.fileName());
        Configuracao::instancia().recarrega();
        // The fake state belongs to the fixture, and TearDown clears the global pointer, so
        // nothing points at it after the fixture is gone.
        os::InternetState::setCurrent(&internet);
    }
    void TearDown() override
    {
        os::InternetState::setCurrent(nullptr);
        // With an empty path, later tests no longer use this file, which is deleted together with
        // pasta.
        Configuracao::defineArquivo(QString());
    }

    // The token of the fixed clock's hour for client 0042 and the branch's CGC.
    static QByteArray token()
    {
        // This is the upper-case hex MD5 of the client code, the CGC, the date as ddMMyyyy and the
        // hour of agora(): "0042" + "12.345.678/0001-90" + "07032025" + "09". If the clock or the
        // client in titulo changes, this text has to change with it.
        return QCryptographicHash::hash("004212.345.678/0001-900703202509", QCryptographicHash::Md5)
            .toHex()
            .toUpper();
    }
    // The list and the download share the same prefix and token; only the "baixarboletos" segment
    // separates them.
    static QByteArray caminhoLista() { return "/wsBoletoQelJava/rest/titulos/0042/" + token(); }
    static QByteArray caminhoDownload()
    {
        return "/wsBoletoQelJava/rest/titulos/baixarboletos/0042/" + token();
    }
    // The clock stands at 09:59:30, so its hour is 09, the same hour that token() hashes.
    static QDateTime agora() { return QDateTime(QDate(2025, 3, 7), QTime(9, 59, 30)); }

    // pasta is declared first because SetUp writes the settings into it before anything else runs.
    QTemporaryDir pasta;
    ServidorHttp servidor;
    RecordingPresenter mensagens;
    os::FixedInternetState internet{true};
};
