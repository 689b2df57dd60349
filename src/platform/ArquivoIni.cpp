#include "platform/ArquivoIni.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <SimpleIni.h>

namespace emissor {

struct ArquivoIni::Dados {
    CSimpleIniA ini{false, false, false};  // sections and keys ignore case, as on Windows
};

namespace {
std::string cp(const QString& s) { return paraCp1252(s).toStdString(); }
}  // namespace

ArquivoIni::ArquivoIni(QString caminho, bool somenteDono)
    : m_caminho(std::move(caminho)), m_somenteDono(somenteDono),
      m_d(std::make_unique<Dados>()) {
    m_d->ini.SetSpaces(false);
    recarrega();
}

ArquivoIni::~ArquivoIni() = default;

void ArquivoIni::recarrega() {
    m_d->ini.Reset();
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray dados = f.readAll();
    m_d->ini.LoadData(dados.constData(), static_cast<size_t>(dados.size()));
}

QString ArquivoIni::ReadString(const QString& secao, const QString& chave,
                               const QString& padrao) const {
    const char* v = m_d->ini.GetValue(cp(secao).c_str(), cp(chave).c_str(), nullptr);
    if (!v) return padrao;
    return deCp1252(QByteArray(v));
}

int ArquivoIni::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
    const QString t = ReadString(secao, chave, QString()).trimmed();
    bool ok = false;
    int n = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16)
                                                                     : t.toInt(&ok);
    return ok ? n : padrao;
}

bool ArquivoIni::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
    // Windows programs read a boolean as a whole number: 0 false, anything else true.
    const QString t = ReadString(secao, chave, QString()).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : padrao;
}

QDate ArquivoIni::ReadDate(const QString& secao, const QString& chave, const QDate& padrao) const {
    const QDate d =
        QDate::fromString(ReadString(secao, chave, QString()).trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : padrao;
}

bool ArquivoIni::ValueExists(const QString& secao, const QString& chave) const {
    return m_d->ini.GetValue(cp(secao).c_str(), cp(chave).c_str(), nullptr) != nullptr;
}

bool ArquivoIni::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    m_d->ini.SetValue(cp(secao).c_str(), cp(chave).c_str(), cp(valor).c_str());
    return salva();
}

bool ArquivoIni::WriteInteger(const QString& secao, const QString& chave, int valor) {
    return WriteString(secao, chave, QString::number(valor));
}

bool ArquivoIni::WriteBool(const QString& secao, const QString& chave, bool valor) {
    return WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ArquivoIni::WriteDate(const QString& secao, const QString& chave, const QDate& valor) {
    return WriteString(secao, chave, valor.toString(QStringLiteral("dd/MM/yyyy")));
}

bool ArquivoIni::DeleteKey(const QString& secao, const QString& chave) {
    m_d->ini.Delete(cp(secao).c_str(), cp(chave).c_str(), true);
    return salva();
}

bool ArquivoIni::salva() {
    std::string dados;
    if (m_d->ini.Save(dados, false) < 0) return false;
    // Windows programs expect CRLF line ends.
    std::string crlf;
    crlf.reserve(dados.size() + dados.size() / 16);
    for (std::size_t i = 0; i < dados.size(); ++i) {
        if (dados[i] == '\n' && (i == 0 || dados[i - 1] != '\r')) crlf.push_back('\r');
        crlf.push_back(dados[i]);
    }
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (m_somenteDono) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(crlf.data(), static_cast<qint64>(crlf.size()));
    return f.commit();
}

}  // namespace emissor
