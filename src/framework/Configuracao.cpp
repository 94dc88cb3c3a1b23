/*
 * Reads the installation's settings from one INI file through a single shared instance. The path
 * is an explicit one set by defineArquivo, otherwise the first file found by name, otherwise that
 * name under the default folder. The file is parsed lazily on the first read. Every getter goes
 * through ini(), so after defineArquivo or recarrega the next read parses the file again. Typed
 * getters add defaults and range checks on top of the raw string reads, so a missing or
 * out-of-range value falls back to a default instead of failing.
 */
#include "framework/Configuracao.h"

#include "framework/Log.h"
#include "platform/db/ConnectionBase.h"
#include "platform/rtl/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// "a; b;;c" -> {"a", "b", "c"}
QStringList listaDe(const QString &texto)
{
    // Blank items are dropped and each kept item is trimmed, so an unset key gives an empty list.
    QStringList itens;
    for (const QString &p : texto.split(QLatin1Char(';')))
        if (!p.trimmed().isEmpty())
            itens << p.trimmed();
    return itens;
}

const QString kNomeArquivo = QStringLiteral("Zirovuzur.ini");

} // namespace

Configuracao::Configuracao() = default;

Configuracao &Configuracao::instancia()
{
    // A function-local static, built on the first call and shared by every caller for the rest of
    // the run.
    static Configuracao c;
    return c;
}

void Configuracao::defineArquivo(const QString &caminho)
{
    Configuracao &c = instancia();
    // Static: it changes the shared instance. Resetting m_ini makes the next read parse the new
    // path instead of keeping the old file's contents.
    c.m_caminho = caminho;
    c.m_ini.reset();
}

QString Configuracao::arquivo() const
{
    // Only resolves a path; the file need not exist there.
    if (!m_caminho.isEmpty())
        return m_caminho;
    const QString achado = rtl::locateFile(kNomeArquivo);
    return achado.isEmpty() ? QDir(rtl::defaultFolder()).filePath(kNomeArquivo) : achado;
}

void Configuracao::recarrega()
{
    // Drops the parsed copy so the next getter reads the file from disk again and picks up edits
    // made since.
    m_ini.reset();
}

const rtl::IniFile &Configuracao::ini() const
{
    // Cached inside a const method: it stays null until the first read, and again after each
    // reset.
    if (!m_ini) {
        // A file that is there but cannot be read is logged by the reader and gives the defaults. A folder
        // where the file is expected is no file, as the lookup has said.
        const QString caminho = arquivo();
        m_ini = std::make_unique<rtl::IniFile>(QFileInfo(caminho).isDir() ? QString() : caminho);
    }
    return *m_ini;
}

QString Configuracao::recusa() const
{
    const QString &motivo = ini().refusal();
    // The suffix tells the user that the file's settings were treated as empty.
    return motivo.isEmpty() ? QString() : motivo + QStringLiteral(" Lido como vazio.");
}

QString Configuracao::valor(const QString &secao, const QString &chave, const QString &padrao) const
{
    return ini().readString(secao, chave, padrao);
}

int Configuracao::valorInteiro(const QString &secao, const QString &chave, int padrao) const
{
    return ini().readInteger(secao, chave, padrao);
}

bool Configuracao::valorLogico(const QString &secao, const QString &chave, bool padrao) const
{
    // Only S/1 and N/0, in any case, are recognized; anything else, including an unset key, yields
    // padrao.
    const QString v = valor(secao, chave).toUpper();
    if (v == QLatin1String("S") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("N") || v == QLatin1String("0"))
        return false;
    return padrao;
}

bool Configuracao::moduloAtivo(const QString &codigo) const
{
    // An unset or unrecognized value leaves the module active.
    return valorLogico(QStringLiteral("Modulos"), codigo, true);
}

QString Configuracao::codigoCliente() const
{
    return valor(QStringLiteral("Instalacao"), QStringLiteral("CodCliente"));
}

QString Configuracao::textoFornecedor() const
{
    return valor(QStringLiteral("Instalacao"), QStringLiteral("TextoFornecedor"));
}

QString Configuracao::senhaAdministrador() const
{
    return valor(QStringLiteral("Banco"), QStringLiteral("SenhaAdministrador"));
}

int Configuracao::tempoLimiteConexaoBanco() const
{
    const int segundos = valorInteiro(QStringLiteral("Banco"), QStringLiteral("TempoLimiteConexao"),
                                      db::kDefaultConnectTimeout);
    // Values outside 1..3600 seconds fall back to db::kDefaultConnectTimeout; for example, 7200, 0
    // or -1 all give the default.
    return segundos > 0 && segundos <= 3600 ? segundos : db::kDefaultConnectTimeout;
}

QString Configuracao::chaveCriptografia() const
{
    return valor(QStringLiteral("Criptografia"), QStringLiteral("ChaveConfiguracao"));
}

QString Configuracao::chaveSenhaProxy() const
{
    return valor(QStringLiteral("Criptografia"), QStringLiteral("ChaveSenhaProxy"));
}

QString Configuracao::programaCalculadora() const
{
    return valor(QStringLiteral("Programas"), QStringLiteral("Calculadora"));
}

QString Configuracao::programaServidorFirebird() const
{
    return valor(QStringLiteral("Firebird"), QStringLiteral("ProgramaServidor"),
                 QStringLiteral("/usr/sbin/firebird"));
}

QStringList Configuracao::versoesFirebirdRecusadas() const
{
    return listaDe(valor(QStringLiteral("Firebird"), QStringLiteral("VersoesRecusadas")));
}

QString Configuracao::enderecoBoletos() const
{
    return valor(QStringLiteral("ServicosWeb"), QStringLiteral("EnderecoBoletos"));
}

int Configuracao::tempoLimiteServicos() const
{
    const int segundos = valorInteiro(QStringLiteral("ServicosWeb"), QStringLiteral("TempoLimite"), 30);
    // Converts seconds to milliseconds: 45 gives 45000, while 0 or -5 gives 30000. Unlike
    // PrazoTotal, there is no upper bound here.
    return (segundos > 0 ? segundos : 30) * 1000;
}

int Configuracao::prazoTotalServicos() const
{
    const int segundos = valorInteiro(QStringLiteral("ServicosWeb"), QStringLiteral("PrazoTotal"), 120);
    // Capped at one day: 90000 falls back to 120, which gives 120000 ms.
    return (segundos > 0 && segundos <= 86400 ? segundos : 120) * 1000;
}

qint64 Configuracao::tamanhoEmKB(const QString &chave, int padraoKB) const
{
    const int kb = valorInteiro(QStringLiteral("ServicosWeb"), chave, padraoKB);
    // Widened to qint64 before multiplying so large KB values do not overflow int; the 32768
    // default becomes 33554432 bytes.
    return qint64(kb > 0 ? kb : padraoKB) * 1024;
}

qint64 Configuracao::tamanhoMaximoListaBoletos() const
{
    return tamanhoEmKB(QStringLiteral("TamanhoMaximoListaKB"), 4096);
}

qint64 Configuracao::tamanhoMaximoArquivoBoletos() const
{
    return tamanhoEmKB(QStringLiteral("TamanhoMaximoBoletosKB"), 32768);
}

qint64 Configuracao::tamanhoMaximoRespostaVersoes() const
{
    return tamanhoEmKB(QStringLiteral("TamanhoMaximoVersoesKB"), 4096);
}

QString Configuracao::empresaFabricante() const
{
    return valor(QStringLiteral("Fabricante"), QStringLiteral("NomeEmpresa"));
}

QString Configuracao::envasadorNome() const
{
    return valor(QStringLiteral("Envasador"), QStringLiteral("EnvasadorNome"));
}

QString Configuracao::envasadorMarca() const
{
    return valor(QStringLiteral("Envasador"), QStringLiteral("EnvasadorMarca"));
}

QString Configuracao::envasadorCidadeUF() const
{
    return valor(QStringLiteral("Envasador"), QStringLiteral("EnvasadorCidadeUF"));
}

QString Configuracao::envasadorCNPJ() const
{
    return valor(QStringLiteral("Envasador"), QStringLiteral("EnvasadorCNPJ"));
}

QString Configuracao::envasadorFones() const
{
    return valor(QStringLiteral("Envasador"), QStringLiteral("EnvasadorFones"));
}

QStringList Configuracao::empresasContendoDescricao2() const
{
    return listaDe(valor(QStringLiteral("Pesquisa"), QStringLiteral("EmpresasContendoDescricao2")));
}

QStringList Configuracao::empresasEstoqueSegundaFilial() const
{
    return listaDe(valor(QStringLiteral("Pesquisa"), QStringLiteral("EmpresasEstoqueSegundaFilial")));
}

int Configuracao::tempoLimiteInstantaneoPesquisa() const
{
    constexpr int padrao = 60;
    const int segundos =
        valorInteiro(QStringLiteral("Pesquisa"), QStringLiteral("TempoLimiteInstantaneo"), padrao);
    // Uses the same 1..3600 window as the connection timeout, falling back to 60.
    return segundos > 0 && segundos <= 3600 ? segundos : padrao;
}

QString Configuracao::empresaFiltroContendo() const
{
    return valor(QStringLiteral("Pesquisa"), QStringLiteral("EmpresaFiltroContendo"));
}

QString Configuracao::enderecoManual() const
{
    return valor(QStringLiteral("Fabricante"), QStringLiteral("EnderecoManual")).trimmed();
}

QString Configuracao::codigoAcessoTotal() const
{
    return valor(QStringLiteral("Instalacao"), QStringLiteral("CodigoAcessoTotal"), QStringLiteral("38976"));
}

QString Configuracao::fontesRelatorios() const
{
    return valor(QStringLiteral("Relatorios"), QStringLiteral("Fontes"));
}

os::ExtractLimits Configuracao::limitesDescompactacao() const
{
    os::ExtractLimits limites;
    // Stored as qint64, so mb * 1024 * 1024 is computed in 64 bits: 500 gives 524288000 bytes.
    // Zero or a negative value keeps the limit ExtractLimits starts with.
    const qint64 mb = valorInteiro(QStringLiteral("Descompactacao"), QStringLiteral("TamanhoMaximoMB"), 0);
    if (mb > 0)
        limites.maxBytes = mb * 1024 * 1024;
    // Likewise, a non-positive count leaves maxEntries at its initial value.
    const int arquivos = valorInteiro(QStringLiteral("Descompactacao"), QStringLiteral("MaximoArquivos"), 0);
    if (arquivos > 0)
        limites.maxEntries = arquivos;
    return limites;
}

QString Configuracao::pastaNFe(const QString &chave, const QString &padrao,
                               const QString &baseInstalado) const
{
    const QString v = valor(QStringLiteral("NFe"), chave, padrao);
    // Relative settings resolve against baseInstalado for an installed copy and against the
    // program's folder otherwise. An empty setting uses padrao.
    const QString base = rtl::isInstalled() ? baseInstalado : rtl::programDir();
    // cleanPath removes "." and ".." segments, so the "." default of pastaAssinadoresNFe yields
    // the base folder itself.
    return QDir::cleanPath(QDir(base).absoluteFilePath(v.isEmpty() ? padrao : v));
}

QString Configuracao::pastaRecursosNFe() const
{
    return pastaNFe(QStringLiteral("PastaRecursos"), QStringLiteral("nfe"), rtl::installationDataFolder());
}

QString Configuracao::pastaAssinadoresNFe() const
{
    return pastaNFe(QStringLiteral("PastaAssinadores"), QStringLiteral("."), rtl::userDataFolder());
}
