#include "frame/GravaLog.h"

#include "frame/ArquivaLog.h"
#include "frame/ContagemLog.h"
#include "frame/ExibeMensagem.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The log reads as if the whole file were loaded as a list of lines at the first write and
// rewritten with CRLF after every line at each write, yet each write only appends, so its
// cost does not grow with the file. The first write of a run scans the old file once.

namespace emissor {
namespace {

constexpr qint64 kBloco = 64 * 1024;
constexpr qint64 kSalvaContagemACada = 64 * 1024;

// Set while this thread shows the "cannot save the log" box: that box and anything its
// interaction would log must not reach the log (nor show the box again).
thread_local bool avisandoFalha = false;

QString linhaDatada(const QString& texto) {
    const QDateTime momento = agora();
    // Like the Windows date-time text: a time of exactly midnight is left out.
    const bool meiaNoite = momento.time() == QTime(0, 0);
    const QString quando = momento.toString(meiaNoite ? QStringLiteral("dd/MM/yyyy")
                                                      : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return quando + QStringLiteral(" - ") + texto;
}

// Rewrites the old file with CRLF for every break, as the rewrite of the loaded lines would.
Resultado<void> normaliza(const QString& caminho) {
    QFile origem(caminho);
    QSaveFile destino(caminho);
    if (!origem.open(QIODevice::ReadOnly) || !destino.open(QIODevice::WriteOnly))
        return Falha{origem.isOpen() ? destino.errorString() : origem.errorString()};
    bool crPendente = false;
    char ultimo = '\n';
    while (!origem.atEnd()) {
        const QByteArray bloco = origem.read(kBloco);
        QByteArray saida;
        saida.reserve(bloco.size() + bloco.size() / 8);
        for (const char c : bloco) {
            if (c == '\r')
                saida.append("\r\n");
            else if (c != '\n' || !crPendente)
                saida.append(c == '\n' ? QByteArray("\r\n") : QByteArray(1, c));
            crPendente = c == '\r';
            ultimo = c;
        }
        if (ultimo != '\r' && ultimo != '\n' && origem.atEnd()) saida.append("\r\n");
        if (destino.write(saida) != saida.size()) break;
    }
    if (origem.error() != QFileDevice::NoError) {
        destino.cancelWriting();
        return Falha{origem.errorString()};
    }
    if (!destino.commit()) return Falha{destino.errorString()};
    return {};
}

void avisaFalha(const QString& erro) {
    if (avisandoFalha) return;
    struct Marca {
        Marca() { avisandoFalha = true; }
        ~Marca() { avisandoFalha = false; }
    } marca;
    const QString texto =
        QStringLiteral("Erro ao salvar o LOG: ") + erro.trimmed() + QStringLiteral("\r\r") +
        QStringLiteral("Se existe um software \"anti-virus\" instalado em seu computador, ") +
        QStringLiteral("por favor desative e verifique se o erro será resolvido.");
    // Straight to the interaction: ExibeMensagem would log an "ERRO" box.
    interacao().mostraCaixa(MontaCaixa(texto, QStringLiteral("ERRO"), 0));
}

}  // namespace

RegistroEventos::RegistroEventos(QString caminho, QString versao)
    : m_caminho(std::move(caminho)), m_versao(std::move(versao)) {}

RegistroEventos::~RegistroEventos() {
    QMutexLocker trava(&m_trava);
    salvaContagem();
}

void RegistroEventos::salvaContagem() {
    if (!m_contagemEmDia || m_contagem.tamanho() == m_tamanhoSalvo) return;
    m_contagem.salva(m_caminho);
    m_tamanhoSalvo = m_contagem.tamanho();
}

void RegistroEventos::limitaTamanho(qint64 bytes, int copias) {
    QMutexLocker trava(&m_trava);
    m_limiteBytes = bytes;
    m_copias = qMax(1, copias);
}

void RegistroEventos::grava(const QString& texto) {
    if (avisandoFalha) return;
    Resultado<void> escrita;
    {
        QMutexLocker trava(&m_trava);
        m_pendentes.append(linhaDatada(texto));
        if (!m_iniciado) escrita = iniciaSessao();
        if (escrita) escrita = descarrega();
        if (escrita) return;
    }
    // Shown without the lock, so other threads keep logging while the box is open.
    avisaFalha(escrita.erro());
}

Resultado<void> RegistroEventos::iniciaSessao() {
    QFile arquivo(m_caminho);
    m_contagem = ContagemLog();
    m_tamanhoSalvo = -1;
    m_contagemEmDia = true;
    // A file already past its size limit is set aside before anything reads it.
    const Resultado<void> girado = giraPorTamanho(0);
    if (!girado) return girado;
    if (!arquivo.exists()) {
        m_iniciado = true;
        return {};
    }
    // Past its limit, kept for support under a dated name; the live log starts from nothing.
    Resultado<ContagemLog> contado = ArquivaLogLongo(m_caminho, kMaxLinhas);
    if (!contado) return Falha{contado.erro()};
    ContagemLog contagem = *contado;
    if (!contagem.soCrLf()) {
        const Resultado<void> normalizado = normaliza(m_caminho);
        if (!normalizado) return normalizado;
        contagem = ContagemLog();
        QString erro;
        if (!ContaLinhasLog(m_caminho, contagem, erro)) return Falha{erro};
    }
    QStringList inicio;
    if (contagem.linhas() >= 2) inicio.append(QString());
    m_terminaEmLinha = contagem.terminaEmLinha();
    m_contagem = contagem;
    inicio.append(QStringLiteral("=== Inicializando aplicação ==="));
    if (!m_versao.isEmpty())
        inicio.append(linhaDatada(QStringLiteral("Versão do software: ") + m_versao));
    m_pendentes = inicio + m_pendentes;
    m_iniciado = true;
    return {};
}

namespace {
QString nomeCopia(const QString& caminho, int n) {
    const QFileInfo info(caminho);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QString::number(n) +
                               QLatin1Char('.') + info.suffix());
}
}  // namespace

Resultado<void> RegistroEventos::giraPorTamanho(qint64 acrescimo) {
    if (m_limiteBytes <= 0) return {};
    const qint64 tamanho = QFileInfo(m_caminho).size();
    if (tamanho == 0 || tamanho + acrescimo <= m_limiteBytes) return {};
    QFile::remove(nomeCopia(m_caminho, m_copias));
    for (int n = m_copias - 1; n >= 1; --n)
        QFile::rename(nomeCopia(m_caminho, n), nomeCopia(m_caminho, n + 1));
    QFile arquivo(m_caminho);
    if (!arquivo.rename(nomeCopia(m_caminho, 1))) return Falha{arquivo.errorString()};
    m_contagem = ContagemLog();
    m_tamanhoSalvo = -1;
    m_contagemEmDia = true;
    m_terminaEmLinha = true;
    return {};
}

Resultado<void> RegistroEventos::descarrega() {
    QByteArray bloco;
    for (const QString& linha : std::as_const(m_pendentes))
        bloco.append(paraCp1252(linha) + "\r\n");
    const Resultado<void> girado = giraPorTamanho(bloco.size());
    if (!girado) return girado;
    if (!m_terminaEmLinha) bloco.prepend("\r\n");

    QFile arquivo(m_caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The data folder may not exist yet on a fresh machine.
        const QDir pasta = QFileInfo(m_caminho).dir();
        if (pasta.exists() || !pasta.mkpath(QStringLiteral(".")) ||
            !arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
            return Falha{arquivo.errorString()};
    }
    const qint64 tamanho = arquivo.size();
    if (arquivo.write(bloco) != bloco.size() || !arquivo.flush()) {
        const QString erro = arquivo.errorString();
        // No half line stays behind: the pending lines are written whole next time.
        arquivo.resize(tamanho);
        return Falha{erro};
    }
    arquivo.close();
    // Another writer of the same file puts the count out of step: it is then left as last
    // saved, and the next start reads on from there.
    m_contagemEmDia = m_contagemEmDia && tamanho == m_contagem.tamanho();
    // Saved now and then, and when the run ends: a count older than the file is still right
    // (the next start reads on from it), so a killed run costs only a short read.
    if (m_contagemEmDia) {
        m_contagem.soma(bloco);
        if (m_contagem.tamanho() - qMax<qint64>(m_tamanhoSalvo, 0) >= kSalvaContagemACada)
            salvaContagem();
    }
    m_pendentes.clear();
    m_terminaEmLinha = true;
    return {};
}

namespace {
QMutex travaGlobal;
std::shared_ptr<RegistroEventos> registroAtual;
std::function<void(const QString&)> destinoAcao;
}  // namespace

void instalaRegistro(std::shared_ptr<RegistroEventos> novo) {
    QMutexLocker trava(&travaGlobal);
    registroAtual = std::move(novo);
}

RegistroEventos* registro() {
    QMutexLocker trava(&travaGlobal);
    return registroAtual.get();
}

void defineDestinoAcaoAcesso(std::function<void(const QString&)> destino) {
    QMutexLocker trava(&travaGlobal);
    destinoAcao = std::move(destino);
}

void GravaLog(const QString& texto, bool acaoAcesso) {
    std::shared_ptr<RegistroEventos> alvo;
    std::function<void(const QString&)> destino;
    {
        QMutexLocker trava(&travaGlobal);
        alvo = registroAtual;
        if (acaoAcesso) destino = destinoAcao;
    }
    if (destino) {
        // The access-log record is a courtesy copy: its failures never stop the log line.
        try {
            destino(texto);
        } catch (...) {
        }
    }
    if (alvo) alvo->grava(texto);
}

}  // namespace emissor
