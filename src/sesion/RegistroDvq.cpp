/*
 * Keeps settings as a tree in dvq_registro, where a row has a name, a type and its parent's id,
 * and 0 stands for the root. LeeRegistro goes through RutaRegistro and BuscaNodo, with two
 * long-lived statements and a cache of folder ids, and lets errors through. GuardaValor and
 * CargaValorDvqRegistro walk two named folders down to a value with NodoRegistro or LeeNodo, using
 * a new statement per level and no cache. These two begin the transactions themselves and end with
 * a commit or a rollback.
 */
#include "sesion/RegistroDvq.h"
#include "platform/Errores.h"

#include "db/FbError.h"
#include "notify/Mensajes.h"
#include "platform/Conversiones.h"
#include "sesion/Conexiones.h"

#include <stdexcept>

namespace zelvanto {

namespace {

const QString kTipoCarpeta = QStringLiteral("F");
const QString kTipoValor = QStringLiteral("V");

// BuscaNodo reads these columns by position: 0 is the id and 1 the value.
const QStringList kBusca = {QStringLiteral("SELECT registro_id,valor"), QStringLiteral("FROM dvq_registro"),
                            QStringLiteral("WHERE nombre = :nombre and padre_id = :padre")};
const QStringList kActualiza = {QStringLiteral("UPDATE dvq_registro"),
                                QStringLiteral("SET tipo = :tipo, valor = :valor"),
                                QStringLiteral("WHERE nombre = :nombre and padre_id = :padre_id")};
const QStringList kInserta = {QStringLiteral("INSERT INTO dvq_registro"),
                              QStringLiteral("(nombre, tipo, padre_id, valor)"),
                              QStringLiteral("VALUES (:nombre, :tipo, :padre_id, :valor)")};

// One row of the tree; a folder carries no value.
void InsertaNodo(Consulta& q, const QStringList& sql, const QString& nombre, const QString& tipo, int padre,
                 const std::optional<QString>& valor)
{
    q.ponSQL(sql);
    q.ponTexto(QStringLiteral("nombre"), nombre);
    q.ponTexto(QStringLiteral("tipo"), tipo);
    q.ponEntero(QStringLiteral("padre_id"), padre);
    // Folders store SQL NULL, while an empty setting is passed as an empty text.
    if (valor) {
        q.ponTexto(QStringLiteral("valor"), *valor);
    } else {
        q.ponNulo(QStringLiteral("valor"));
    }
    q.ejecuta();
}

}  // namespace

// Both statements are made with view false, so even the lookups of LeeRegistro run on the update
// transaction. The connections must outlive this object, which keeps a reference to them.
RegistroDvq::RegistroDvq(Conexiones& conexiones)
    : conexiones_(conexiones),
      qReg_(conexiones.creaQuery(false, QStringLiteral("qReg"))),
      qRegUpd_(conexiones.creaQuery(false, QStringLiteral("qRegUpd")))
{
}

// Defined here because the header only forward-declares Consulta, and unique_ptr needs the
// complete type to delete it.
RegistroDvq::~RegistroDvq() = default;

std::optional<int> RegistroDvq::idEnCache(const QString& clave) const
{
    // Keys are folded here and on insertion, so "Ventas*A*" and "ventas*a*" share one entry. No
    // check is made here that the ids belong to the current database.
    const auto it = cache_.constFind(clave.toCaseFolded());
    if (it == cache_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void RegistroDvq::vaciaCacheSiCambioLaBase()
{
    // Node ids belong to one database: never reuse them in another.
    if (baseCache_ != conexiones_.LocalDB.baseDatos) {
        cache_.clear();
        baseCache_ = conexiones_.LocalDB.baseDatos;
    }
}

void RegistroDvq::LeeRegistro(const QString& Carpeta1, const QString& Carpeta2, const QString& Carpeta3,
                              const QString& Nombre, QString& Valor, bool Leer)
{
    if (Leer) {
        // A value that is not found must come back empty rather than keep the caller's old text.
        // BuscaNodo also stores this empty text when it creates the missing row.
        Valor.clear();
    }
    const int carpeta = RutaRegistro(Carpeta1, Carpeta2, Carpeta3, Valor, Leer);
    BuscaNodo(Nombre, kTipoValor, Valor, carpeta, Leer);
}

int RegistroDvq::RutaRegistro(const QString& Carpeta1, const QString& Carpeta2, const QString& Carpeta3, QString& Valor,
                              bool Leer)
{
    // Must come before the cache lookup, or an id from the previous database could be returned.
    vaciaCacheSiCambioLaBase();
    // The lookup text is set once and reused; BuscaNodo only changes its parameters, so it depends
    // on this having run first.
    if (qReg_->sql().isEmpty()) {
        qReg_->ponSQL(kBusca);
    }
    const QString clave = Carpeta1 + u'*' + Carpeta2 + u'*' + Carpeta3;
    if (const auto id = idEnCache(clave)) {
        return *id;
    }
    int id = 0;
    for (const QString* carpeta : {&Carpeta1, &Carpeta2, &Carpeta3}) {
        // Empty levels are skipped, not stored. With "A", "" and "B", where A has id 7, B is
        // looked up directly under 7 and the key is "A**B". If all three are empty, id stays 0 and
        // the value hangs from the root.
        if (carpeta->isEmpty()) {
            continue;
        }
        id = BuscaNodo(*carpeta, kTipoCarpeta, Valor, id, Leer);
        if (Leer && id == 0) {
            break;
        }
    }
    // An id of 0 means no folder, so it is not cached and the next call searches again.
    if (id > 0) {
        cache_.insert(clave.toCaseFolded(), id);
    }
    return id;
}

int RegistroDvq::BuscaNodo(const QString& Nombre, const QString& tipo, QString& Valor, int padre, bool Leer)
{
    const auto busca = [&] {
        // The lambda can run twice in one call, so the previous result is closed before new
        // parameters are set.
        qReg_->cierra();
        qReg_->ponTexto(QStringLiteral("nombre"), Nombre);
        qReg_->ponEntero(QStringLiteral("padre"), padre);
        qReg_->ejecuta();
        return !qReg_->eof();
    };
    // An existing folder is returned in both modes, and an existing value only when reading.
    // Writing a value falls through to the update below even when the row was found.
    if (busca() && (Leer || tipo == kTipoCarpeta)) {
        if (tipo == kTipoValor && Leer) {
            Valor = qReg_->texto(1);
        }
        const int id = static_cast<int>(qReg_->entero(0));
        qReg_->cierra();
        return id;
    }
    qReg_->cierra();
    if (tipo == kTipoValor) {
        qRegUpd_->ponSQL(kActualiza);
        qRegUpd_->ponTexto(QStringLiteral("tipo"), tipo);
        qRegUpd_->ponTexto(QStringLiteral("valor"), Valor);
        qRegUpd_->ponTexto(QStringLiteral("nombre"), Nombre);
        qRegUpd_->ponEntero(QStringLiteral("padre_id"), padre);
        qRegUpd_->ejecuta();
        // No row was changed, so the value does not exist yet and is inserted.
        if (qRegUpd_->filasAfectadas() == 0) {
            InsertaNodo(*qRegUpd_, kInserta, Nombre, tipo, padre, Valor);
        }
    } else {
        InsertaNodo(*qRegUpd_, kInserta, Nombre, tipo, padre, std::nullopt);
    }
    // This insert returns no id, so the lookup is repeated to fetch it, for updated rows as well.
    busca();
    const int id = qReg_->eof() ? 0 : static_cast<int>(qReg_->entero(0));
    qReg_->cierra();
    return id;
}

void RegistroDvq::GuardaValor(const QString& valor, const QString& dato, const QString& ventana, const QString& sistema)
{
    try {
        // The three steps share one transaction, so a failure at the value also undoes folders
        // created just before it.
        conexiones_.IniciaTransacciones();
        const int a = NodoRegistro(sistema, kTipoCarpeta, 0, {});
        const int b = NodoRegistro(ventana, kTipoCarpeta, a, {});
        NodoRegistro(dato, kTipoValor, b, valor);
        conexiones_.ConfirmaTransaccion();
    } catch (const std::exception& e) {
        // The text is built before the rollback, and cancela absorbs a failing rollback, so the
        // caller still gets the first error.
        const QString texto = textoFallo(e);
        cancela();
        throw Error(texto, QStringLiteral("DVQ_REGISTRO"));
    }
}

bool RegistroDvq::GuardaValorDvqRegistro(const QString& valor, const QString& dato, const QString& ventana,
                                         const QString& sistema)
{
    try {
        GuardaValor(valor, dato, ventana, sistema);
        return true;
    } catch (const std::exception& e) {
        conexiones_.mensajes().Mensaje(TextoDeError(e), kAvisoDelSistema, Icono::Informacion);
    }
    return false;
}

int RegistroDvq::NodoRegistro(const QString& nombre, const QString& tipo, int padre, const QString& valor)
{
    // Runs on TranUPD so that it sees a folder inserted by the previous step and not yet
    // committed.
    Consulta q(conexiones_.LocalDB, conexiones_.TranUPD, QStringLiteral("NodoRegistro"));
    q.ponSQL(QStringList{QStringLiteral("SELECT registro_id"), QStringLiteral("FROM dvq_registro"),
                         QStringLiteral("WHERE nombre = :nombre and tipo=:tipo and padre_id =:padre")});
    q.ponTexto(QStringLiteral("nombre"), nombre);
    q.ponTexto(QStringLiteral("tipo"), tipo);
    q.ponEntero(QStringLiteral("padre"), padre);
    q.ejecuta();
    const bool existe = !q.eof() && !q.esNulo(0);
    const int id = existe ? static_cast<int>(q.entero(0)) : 0;
    q.cierra();
    if (!existe) {
        // The returning clause makes the insert yield the new id, which is read from column 0
        // without a second lookup.
        InsertaNodo(q, kInserta + QStringList{QStringLiteral("returning registro_id")}, nombre, tipo, padre,
                    tipo == kTipoValor ? std::optional<QString>(valor) : std::nullopt);
        const int nuevo = static_cast<int>(q.entero(0));
        q.cierra();
        return nuevo;
    }
    if (tipo == kTipoCarpeta) {
        return id;
    }
    q.ponSQL(QStringList{QStringLiteral("UPDATE dvq_registro"), QStringLiteral("SET valor = :valor"),
                         QStringLiteral("WHERE nombre = :nombre and padre_id = :padre_id")});
    q.ponTexto(QStringLiteral("valor"), valor);
    q.ponTexto(QStringLiteral("nombre"), nombre);
    q.ponEntero(QStringLiteral("padre_id"), padre);
    q.ejecuta();
    // GuardaValor ignores the result for a value, so an updated one gives 0 instead of its id.
    return 0;
}

std::optional<QString> RegistroDvq::CargaValorDvqRegistro(const QString& dato, const QString& ventana,
                                                          const QString& sistema)
{
    QString resultado;
    try {
        conexiones_.IniciaTransacciones();
        const QString t1 = LeeNodo(sistema, kTipoCarpeta, 0);
        if (!t1.isEmpty()) {
            // LeeNodo hands a folder's id back as text. If sistema is found as "3", ventana is
            // searched under parent 3; an empty text means the level is missing and stops the
            // descent.
            const QString t2 = LeeNodo(ventana, kTipoCarpeta, static_cast<int>(EnteroEstricto(t1)));
            if (!t2.isEmpty()) {
                resultado = LeeNodo(dato, kTipoValor, static_cast<int>(EnteroEstricto(t2)));
            }
        }
        conexiones_.ConfirmaTransaccion();
    } catch (const std::exception& e) {
        conexiones_.mensajes().Mensaje(textoFallo(e), kAvisoDelSistema, Icono::Informacion);
        cancela();
        // No value at all marks a failure, which callers can tell apart from the empty text of a
        // missing setting.
        return std::nullopt;
    }
    return resultado;
}

QString RegistroDvq::LeeNodo(const QString& nombre, const QString& tipo, int padre)
{
    Consulta q(conexiones_.LocalDB, conexiones_.TranView, QStringLiteral("LeeNodo"));
    q.ponSQL(QStringList{QStringLiteral("SELECT registro_id,valor"), QStringLiteral("FROM dvq_registro"),
                         QStringLiteral("WHERE nombre = :nombre and tipo=:tipo and padre_id =:padre")});
    q.ponTexto(QStringLiteral("nombre"), nombre);
    q.ponTexto(QStringLiteral("tipo"), tipo);
    q.ponEntero(QStringLiteral("padre"), padre);
    q.ejecuta();
    QString resultado;
    if (!q.eof()) {
        // A folder yields its id and a setting its value. A setting stored empty looks the same as
        // a missing row.
        resultado = tipo == kTipoCarpeta ? q.texto(0) : q.texto(1);
    }
    q.cierra();
    return resultado;
}

QString RegistroDvq::textoFallo(const std::exception& e) const
{
    return QStringLiteral("No fue posible guardar la configuración de la empresa: ") + conexiones_.LocalDB.baseDatos +
           QStringLiteral("\r\r") + TextoDeError(e);
}

void RegistroDvq::cancela()
{
    // Called while another error is being handled, so a failing rollback must not replace it.
    try {
        conexiones_.CancelaTransaccion();
    } catch (const std::exception&) {
        // the connection is gone; the failure's own text says why
    }
}

}  // namespace zelvanto
