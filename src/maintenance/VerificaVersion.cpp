/*
 * Decides whether work may go on against the connected database, by two checks in a fixed order.
 * It first reads the installed Microsip release from the metadata connection, and only when that
 * is supported does it look at this system's own schema. The schema check needs the table
 * DVQ_REGISTRO to exist before the stored version can be read from it. Each answer other than
 * Compatible is preceded by a message to the user.
 */
#include "maintenance/VerificaVersion.h"

#include "db/FbError.h"
#include "maintenance/ScriptsEsquema.h"
#include "notify/Mensajes.h"
#include "platform/Conversiones.h"
#include "platform/Texto.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"

namespace zelvanto {

namespace {

constexpr int kMicrosipMaximo = 721;

// Changes only a to z, whatever the locale; accented letters stay as they are. Firebird keeps
// unquoted names in capitals, so the lookup in rdb$relations needs this.
QString enMayusculasAZ(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return r;
}

}  // namespace

QString VersionMicrosipDe(const QString& version)
{
    if (version.size() < 5) {
        throw ErrorConversion(QStringLiteral("'%1' no es una versión de Microsip válida").arg(version));
    }
    // The middle pair keeps its zero and the last pair loses it: "70503" gives "7", "05" and 3, so
    // "7.05.3".
    return version.at(0) + QStringLiteral(".") + version.mid(1, 2) + u'.' +
           QString::number(EnteroEstricto(QStringView(version).mid(3, 2)));
}

int ComparaVersionEsquema(const QString& a, const QString& b)
{
    // This orders versions properly only while they are padded to the same length: "000004" comes
    // before "000005", but "10" would come after both.
    return QString::compare(a, b, Qt::CaseSensitive);
}

VerificadorVersion::VerificadorVersion(Conexiones& conexiones, RegistroDvq& registro)
    : conexiones_(conexiones), registro_(registro), query_(conexiones.creaQuery(false, QStringLiteral("Query")))
{
}

VerificadorVersion::~VerificadorVersion() = default;

bool VerificadorVersion::LeeVersionMicrosip()
{
    if (!conexiones_.Conectar(conexiones_.fbMetadatos, false, true)) {
        return false;
    }
    // Its own transaction, started by the statement.
    Consulta q(conexiones_.fbMetadatos, conexiones_.fbMetaTrans, QStringLiteral("QueryM"),
               {.iniciaTransaccion = true, .confirmaTrasEjecutar = false, .recortaChar = true});
    q.ponSQL(QStringList{
        QStringLiteral("SELECT substring(max(v.version_sis) from 1 for 3), max(v.version_sis) version"),
        QStringLiteral("FROM versiones_sis v"), QStringLiteral("  JOIN sistemas s on s.sistema_id = v.sistema_id"),
        QStringLiteral("WHERE s.nombre = 'Microsip - Administración'")});
    q.ejecuta();
    // Only the first three characters are compared, so "72105" passes as 721 whatever its last two
    // digits, and "72200" fails as 722.
    const bool soportada = q.entero(0) <= kMicrosipMaximo;
    const QString version = q.texto(1);
    q.cierra();
    conexiones_.fbMetaTrans.confirma();
    // Built for an unsupported release too, because VerificaVersion names it in its message.
    versionMicrosip_ = VersionMicrosipDe(version);
    return soportada;
}

bool VerificadorVersion::ExisteTabla(const QString& nombre)
{
    // The transaction is started on demand and is still open on return.
    if (!conexiones_.TranUPD.activa()) {
        conexiones_.TranUPD.inicia();
    }
    query_->cierra();
    if (query_->sql().isEmpty()) {
        query_->ponSQL(QStringList{QStringLiteral("select count(*)"), QStringLiteral("from rdb$relations"),
                                   QStringLiteral("where rdb$relation_name=:n")});
    }
    query_->ponTexto(QStringLiteral("n"), enMayusculasAZ(SinBlancos(nombre)));
    query_->ejecuta();
    const bool existe = query_->entero(0) > 0;
    query_->cierra();
    return existe;
}

EstadoEsquema VerificadorVersion::VerificaVersion()
{
    Mensajes& m = conexiones_.mensajes();
    if (!LeeVersionMicrosip()) {
        m.Mensaje(QStringLiteral("Zelvanto 2025 no es compatible con la versión de Microsip ") + versionMicrosip_,
                  kAvisoDelSistema, Icono::Informacion);
        return EstadoEsquema::NoSoportado;
    }
    const QString actualizar = QStringLiteral("Es necesario actualizar la base de datos para continuar");
    if (!ExisteTabla(QStringLiteral("DVQ_REGISTRO"))) {
        m.Mensaje(actualizar, kAvisoDelSistema, Icono::Informacion);
        return EstadoEsquema::Instalar;
    }
    QString version;
    try {
        registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), version, true);
    } catch (const std::exception&) {
        // An unreadable version counts as the oldest: "0" is a prefix of "000004" and so sorts
        // before it, which leads to Instalar.
        version = QStringLiteral("0");
    }
    const int comparacion = ComparaVersionEsquema(version, DeUtf8(kVersionEsquema));
    // With 000005 installed by this release and 000004 as the minimum, both are accepted, while
    // "000003" falls through to the update message.
    if (comparacion == 0 || (comparacion < 0 && ComparaVersionEsquema(version, DeUtf8(kVersionEsquemaMinima)) >= 0)) {
        return EstadoEsquema::Compatible;
    }
    m.Mensaje(comparacion > 0
                  ? QStringLiteral("La base de datos no es compatible, debe actualizar el sistema Solmirano")
                  : actualizar,
              kAvisoDelSistema, Icono::Informacion);
    return EstadoEsquema::Instalar;
}

}  // namespace zelvanto
