/*
 * Builds one sorted list of Microsip connections from two possible sources. The XML source is read
 * first and checked for size, syntax and depth before its tree is built; the registry source is
 * consulted only when the XML gave no entries. An absent or differently structured XML file
 * therefore leads to the fallback, while an unreadable, oversized or malformed one throws and
 * stops the load. Nothing is kept between calls.
 */
#include "config/ConexionesMicrosip.h"
#include "platform/Errores.h"

#include "platform/ArchivoIni.h"
#include "platform/CarpetasSistema.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>

namespace zelvanto {

namespace {

constexpr qint64 kTamanoMaximo = qint64{4} * 1024 * 1024;
constexpr int kProfundidadMaxima = 64;

[[noreturn]] void noEsXml(const QString& ruta, const QString& error, qint64 linea, qint64 columna)
{
    throw Error(QStringLiteral("El archivo %1 no es XML válido: %2 (línea %3, columna %4)")
                    .arg(ruta, error)
                    .arg(linea)
                    .arg(columna),
                ruta);
}

// Well-formed and at most kProfundidadMaxima elements deep, in one linear pass.
void revisaXml(const QString& ruta, const QByteArray& contenido)
{
    QXmlStreamReader lector(contenido);
    int profundidad = 0;
    while (!lector.atEnd()) {
        switch (lector.readNext()) {
            case QXmlStreamReader::StartElement:
                // The root counts as level 1, so 64 nested elements pass and the 65th throws.
                if (++profundidad > kProfundidadMaxima) {
                    noEsXml(ruta, QStringLiteral("más de %1 niveles de elementos").arg(kProfundidadMaxima),
                            lector.lineNumber(), lector.columnNumber());
                }
                break;
            case QXmlStreamReader::EndElement:
                --profundidad;
                break;
            default:
                break;
        }
    }
    // The reader also reaches its end on a syntax error, so leaving the loop does not prove that
    // the document was well formed.
    if (lector.hasError()) {
        noEsXml(ruta, lector.errorString(), lector.lineNumber(), lector.columnNumber());
    }
}

std::vector<EntradaConexion> desdeProgramData(const QString& ruta)
{
    std::vector<EntradaConexion> lista;
    QFile archivo(ruta);
    // A missing file is a normal case and yields an empty list, which sends the caller to the
    // registry; a file that exists but cannot be opened throws.
    if (!archivo.exists()) {
        return lista;
    }
    if (!archivo.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("No fue posible leer %1: %2").arg(ruta, archivo.errorString()), ruta);
    }
    // Microsip's file is a few kilobytes and a few levels deep; a huge or deeply nested one is
    // refused at once instead of stalling the start-up (the DOM parser slows down badly with depth).
    if (archivo.size() > kTamanoMaximo) {
        throw Error(QStringLiteral("El archivo %1 es demasiado grande (%2 bytes; máximo %3)")
                        .arg(ruta)
                        .arg(archivo.size())
                        .arg(kTamanoMaximo),
                    ruta);
    }
    const QByteArray contenido = archivo.readAll();
    // This must come before the DOM parse: it throws on bad or too deep XML, so the tree is built
    // only from text that passed.
    revisaXml(ruta, contenido);
    QDomDocument documento;
    documento.setContent(contenido);
    QDomElement e = documento.documentElement();
    if (e.tagName() != QStringLiteral("ProgramData")) {
        return lista;
    }
    // Goes down one level per name; a missing step means no connections, not an error.
    for (const char* nombre : {"LocalMachine", "Software", "Microsip", "Conexiones"}) {
        e = e.firstChildElement(QString::fromLatin1(nombre));
        if (e.isNull()) {
            return lista;
        }
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        TConn conn;
        const QDomElement servidor = c.firstChildElement(QStringLiteral("Nombre_del_servidor"));
        if (!servidor.isNull()) {
            conn.Server = servidor.text();
        }
        const QDomElement directorio = c.firstChildElement(QStringLiteral("Directorio_de_datos"));
        // An entry without a data folder is dropped, so a file holding only such entries counts as
        // empty.
        if (directorio.isNull()) {
            continue;
        }
        // Server "SRV" with folder "C:\Datos" gives "SRV:C:\Datos"; without a server, DB is just
        // "C:\Datos" and Server stays empty.
        conn.DB = conn.Server.isEmpty() ? directorio.text() : conn.Server + u':' + directorio.text();
        lista.push_back({c.tagName(), conn});
    }
    return lista;
}

std::vector<EntradaConexion> desdeRegistro(const QString& carpetaComun, const CodigoAnsi& codigo)
{
    std::vector<EntradaConexion> lista;
    for (const ConexionDelRegistro& c : LeeConexionesDelRegistro(carpetaComun, codigo)) {
        if (!c.abierta) {
            // An entry that could not be opened keeps its name in the list, with no definition.
            lista.push_back({c.nombre, std::nullopt});
            continue;
        }
        TConn conn;
        // Unlike the XML source, an empty server becomes "localhost", so DB has a server prefix
        // here in every case.
        conn.Server = c.servidor.isEmpty() ? QStringLiteral("localhost") : c.servidor;
        conn.DB = conn.Server + u':' + c.directorio;
        lista.push_back({c.nombre, conn});
    }
    return lista;
}

}  // namespace

std::vector<EntradaConexion> LeeConexionesMicrosip(const QString& carpetaComun, const CodigoAnsi& codigo)
{
    std::vector<EntradaConexion> lista = desdeProgramData(carpetaComun + QStringLiteral("/Microsip/ProgramData.xml"));
    if (lista.empty()) {
        lista = desdeRegistro(carpetaComun, codigo);
    }
    // Names that differ only in case compare equal and keep the order of their source.
    std::stable_sort(lista.begin(), lista.end(), [](const EntradaConexion& a, const EntradaConexion& b) {
        return QString::compare(a.nombre, b.nombre, Qt::CaseInsensitive) < 0;
    });
    return lista;
}

}  // namespace zelvanto
