/*
 * Resolves where the TEF client's files and library live. The TEF folder sits under the configured
 * data folder or the platform's data root, and the library path is chosen by precedence. The
 * server address falls back to a default.
 */
#include "tef/PastaTEF.h"

#include "frame/ContextoAplicacao.h"
#include "platform/ServicosPlataforma.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace emissor {
namespace {
bool ehArquivoBiblioteca(const QString& caminho) {
    // Matches a shared-library name ending in .so or .so followed by numeric parts, such as
    // .so.1.2.
    static const QRegularExpression so(QStringLiteral("\\.so(\\.\\d+)*$"));
    const QString nome = QFileInfo(caminho).fileName();
    // The Windows name is compared without case, so pgweblib.DLL also counts.
    return nome.compare(QLatin1String(kNomePGWebLib), Qt::CaseInsensitive) == 0 ||
           so.match(nome).hasMatch();
}
}  // namespace

QString pastaTEFPadrao() {
    QString raiz = ambiente().pastaDados;
    // Only the platform root gets a '/' appended; pastaDados is joined as it is.
    if (raiz.isEmpty()) raiz = PastaDadosRaiz() + QLatin1Char('/');
    return raiz + QStringLiteral("TEF/");
}

CaminhoPGWeb caminhoPGWebLib(const QString& dllPayGo, const QString& pathPGWebLib,
                             const QString& pastaTEF) {
    CaminhoPGWeb r;
    r.caminho = dllPayGo.trimmed();
    if (r.caminho.isEmpty()) {
        const QString ambiente = pathPGWebLib.trimmed();
        r.consultouAmbiente = !ambiente.isEmpty();
        // An environment path that does not name the library file falls back to the TEF folder's
        // copy, not to that path as a folder.
        r.caminho = r.consultouAmbiente && ehArquivoBiblioteca(ambiente)
                        ? ambiente
                        : pastaTEF + QLatin1String(kNomePGWebLib);
    }
    // Only a DLLPayGo value can arrive here without a library name, and it is then taken as a
    // folder: /opt/tef becomes /opt/tef/PGWebLib.dll.
    if (!ehArquivoBiblioteca(r.caminho)) {
        if (!r.caminho.endsWith(QLatin1Char('/')) && !r.caminho.endsWith(QLatin1Char('\\')))
            r.caminho += QLatin1Char('/');
        r.caminho += QLatin1String(kNomePGWebLib);
    }
    return r;
}

QString servidorPayGo(const QString& webServicePayGo) {
    const QString s = webServicePayGo.trimmed();
    // A blank setting gives the default server.
    return s.isEmpty() ? QLatin1String(kServidorPayGoPadrao) : s;
}

}  // namespace emissor
