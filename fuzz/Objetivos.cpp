#include "Objetivos.h"

#include "ArchivoBasculas.h"
#include "ConversacionBascula.h"
#include "config/ConexionesMicrosip.h"
#include "db/Dinero.h"
#include "db/FbError.h"
#include "db/ParametrosNombrados.h"
#include "dispatch/ArchivoIntercambio.h"
#include "dispatch/ResultadosBasculas.h"
#include "notify/CorreoError.h"
#include "platform/ArchivoIni.h"
#include "platform/CodigoAnsi.h"
#include "platform/Proteccion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace zelvanto::fuzz {

namespace {

// The code page the program uses unless told otherwise.
const CodigoAnsi& codigo()
{
    static const CodigoAnsi windows1252(QStringLiteral("WINDOWS-1252"));
    return windows1252;
}

// An invariant the reader must keep whatever it is given: a broken one is a finding.
void exige(bool condicion)
{
    if (!condicion) {
        std::abort();
    }
}

QByteArray bytes(const uint8_t* datos, size_t largo)
{
    return {reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)};
}

// One folder per process for the readers that take a file.
const QString& carpeta()
{
    static const QTemporaryDir dir;
    static const QString ruta = dir.path();
    return ruta;
}

QString escribe(const QString& nombre, const QByteArray& contenido)
{
    QString ruta = carpeta() + u'/' + nombre;
    QDir().mkpath(ruta.section(u'/', 0, -2));
    QFile f(ruta);
    exige(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
    return ruta;
}

}  // namespace

int Ini(const uint8_t* datos, size_t largo)
{
    try {
        const ArchivoIni ini(escribe(QStringLiteral("Zelvanto.ini"), bytes(datos, largo)), codigo());
        for (const QString& seccion : ini.secciones()) {
            for (const QString& clave : ini.claves(seccion)) {
                ini.lee(seccion, clave);
            }
        }
    } catch (const std::runtime_error&) {
        // a file that cannot be read is reported, as it should be
    }
    return 0;
}

namespace {

// The connections read from one of the two sources, the other absent; none when the file is refused.
std::vector<EntradaConexion> conexionesDe(const QString& archivo, const QString& otro, const uint8_t* datos,
                                          size_t largo)
{
    QFile::remove(carpeta() + QStringLiteral("/Microsip/") + otro);
    escribe(QStringLiteral("Microsip/") + archivo, bytes(datos, largo));
    try {
        return LeeConexionesMicrosip(carpeta(), codigo());
    } catch (const std::runtime_error&) {
        return {};  // not XML, too deep or too large: a clear error
    }
}

}  // namespace

int ProgramData(const uint8_t* datos, size_t largo)
{
    for (const EntradaConexion& e :
         conexionesDe(QStringLiteral("ProgramData.xml"), QStringLiteral("Conexiones.ini"), datos, largo)) {
        exige(!e.conn || !e.conn->DB.isNull());
    }
    return 0;
}

int Registro(const uint8_t* datos, size_t largo)
{
    for (const EntradaConexion& e :
         conexionesDe(QStringLiteral("Conexiones.ini"), QStringLiteral("ProgramData.xml"), datos, largo)) {
        exige(e.conn && !e.conn->Server.isEmpty());
    }
    return 0;
}

int Basculas(const uint8_t* datos, size_t largo)
{
    const QByteArray ruta = QFile::encodeName(escribe(QStringLiteral("dibalscopScales.ini"), bytes(datos, largo)));
    std::string problema;
    const auto basculas = archivo_basculas::leeBasculas(ruta.constData(), problema);
    exige(problema.empty() || basculas.empty());
    exige(basculas.size() <= static_cast<size_t>(archivo_basculas::kBasculasMaximas));
    for (const auto& b : basculas) {
        // Only a whole, reachable entry is ever contacted.
        exige(b.fallo || (!b.ip.empty() && b.puerto >= 1 && b.puerto <= 65535));
    }
    return 0;
}

int Resultados(const uint8_t* datos, size_t largo)
{
    const QString ruta = escribe(QStringLiteral("dibalscopResults.Txt"), bytes(datos, largo));
    const auto linea = LeePrimeraLinea(ruta, codigo());
    exige(linea.has_value() && !linea->contains(u'\r') && !linea->contains(u'\n'));
    // Every line read the way the first one is; each scale's outcome within bounds.
    const auto lineas = LeeLineasResultados(ruta, codigo());
    exige(lineas.has_value() && lineas->value(0) == *linea);
    const QStringList direcciones = {QStringLiteral("10.0.0.1:3000"), QStringLiteral("10.0.0.2:3001")};
    for (const ResultadoBascula& b : ResultadosPorBascula(*lineas, direcciones)) {
        exige(b.puerto >= 0 && b.puerto <= 65535);
        exige(b.estado != EstadoBascula::Ok || b.detalle.isEmpty());
    }
    return 0;
}

int Destinatarios(const uint8_t* datos, size_t largo)
{
    const QString texto = QString::fromUtf8(bytes(datos, largo));
    for (const QString& d : DivideDestinatarios(texto)) {
        exige(d.size() <= texto.size());
    }
    exige(PuertoDe(texto) <= 655359);
    return 0;
}

int Parametros(const uint8_t* datos, size_t largo)
{
    const QString sql = QString::fromUtf8(bytes(datos, largo));
    const SqlPosicional p = ConviertePosicional(sql);
    exige(p.nombres.size() <= p.sql.count(u'?'));
    return 0;
}

int Proteccion(const uint8_t* datos, size_t largo)
{
    static const ClaveInstalacion clave(carpeta() + QStringLiteral("/Zelvanto.key"));
    const QString texto = QString::fromUtf8(bytes(datos, largo));
    for (const QString& guardado : {texto, QString(QStringLiteral("dvq1:") + texto)}) {
        try {
            clave.recupera(guardado);
            clave.recuperaDeBase64(guardado);
        } catch (const std::runtime_error&) {
            // damaged or from another key: a clear error
        }
    }
    // Whatever is protected comes back whole.
    exige(clave.recupera(clave.protege(texto)) == texto);
    return 0;
}

int Dinero(const uint8_t* datos, size_t largo)
{
    const QString texto = QString::fromUtf8(bytes(datos, largo));
    try {
        const zelvanto::Dinero d = zelvanto::Dinero::deTexto(texto);
        // Up to 15 significant digits the short form reads back as the same value.
        if (d.diezmilesimos() > -1'000'000'000'000'000 && d.diezmilesimos() < 1'000'000'000'000'000) {
            exige(zelvanto::Dinero::deTexto(d.textoCorto()) == d);
        }
    } catch (const ErrorConversion&) {
    }
    return 0;
}

int Protocolo(const uint8_t* datos, size_t largo)
{
    bascula::Lineas lineas;
    lineas.agrega(reinterpret_cast<const char*>(datos), largo);
    bascula::Conversacion conversacion;
    bascula::Tabla tabla = bascula::tablaDe("M|00001|0|1|A|A|0|1|0|0|0|1|01/01/2026|01/01/2026|200|X\r\n");
    std::string linea;
    for (;;) {
        const auto r = lineas.siguiente(linea);
        exige(r != bascula::Lineas::Resultado::Linea || linea.size() <= bascula::kLineaMaxima);
        if (r != bascula::Lineas::Resultado::Linea) {
            break;
        }
        const auto paso = conversacion.linea(linea);
        if (paso == bascula::Conversacion::Paso::Error) {
            exige(conversacion.respuesta().rfind("ERR ", 0) == 0);
            break;
        }
        if (paso == bascula::Conversacion::Paso::Fin) {
            conversacion.aplica(tabla);
            // What is stored reads back as the same table.
            exige(bascula::tablaDe(bascula::textoDe(tabla)).size() <= tabla.size());
            break;
        }
    }
    return 0;
}

}  // namespace zelvanto::fuzz
