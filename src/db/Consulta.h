#pragma once

#include "db/Dinero.h"
#include "db/Fb.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace zelvanto {

class Conexion;
class Transaccion;

struct OpcionesConsulta {
    // Start the transaction before executing when it is not active.
    bool iniciaTransaccion = false;
    // Commit the transaction right after a statement that leaves no open result set.
    bool confirmaTrasEjecutar = false;
    // Trim trailing blanks of CHAR columns.
    bool recortaChar = true;
    // Turn ":nombre" into parameters; off for scripts, whose PSQL bodies use ":variable".
    bool parametrosNombrados = true;
};

// One SQL statement bound to a connection and a transaction, with named parameters and a
// forward-only cursor. Text columns are decoded from the ANSI code page.
class Consulta {
public:
    Consulta(Conexion& conexion, Transaccion& transaccion, QString nombre = {}, OpcionesConsulta opciones = {});
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    const QString& nombre() const { return nombre_; }
    Conexion& conexion() const { return conexion_; }
    Transaccion& transaccion() const { return transaccion_; }
    const OpcionesConsulta& opciones() const { return opciones_; }

    // Replaces the text (lines joined by line breaks); the statement is prepared again.
    void ponSQL(const QStringList& lineas);
    void ponSQL(const QString& texto);
    const QString& sql() const { return sql_; }
    bool preparada() const { return static_cast<bool>(sentencia_); }
    void prepara();

    void ponTexto(const QString& nombre, const QString& valor);
    void ponEntero(const QString& nombre, qint64 valor);
    void ponDinero(const QString& nombre, Dinero valor);
    void ponNulo(const QString& nombre);
    void limpiaParametros();

    // Runs the statement; a query is left open on its first row.
    void ejecuta();
    bool eof() const { return eof_; }
    void siguiente();
    // Closes the cursor; the statement stays prepared.
    void cierra();
    bool abierta() const { return static_cast<bool>(cursor_); }
    // Rows changed by the last statement that was not a query.
    quint64 filasAfectadas() const { return filasAfectadas_; }
    // True when the prepared statement is DDL (CREATE, ALTER, GRANT, ...).
    bool esDDL();

    int numColumnas() const { return static_cast<int>(columnas_.size()); }
    QString nombreColumna(int i) const;
    int indiceColumna(const QString& nombre) const;

    bool esNulo(int i) const;
    QString texto(int i) const;
    qint64 entero(int i) const;
    Dinero dinero(int i) const;
    bool esNulo(const QString& c) const { return esNulo(indiceColumna(c)); }
    QString texto(const QString& c) const { return texto(indiceColumna(c)); }
    qint64 entero(const QString& c) const { return entero(indiceColumna(c)); }
    Dinero dinero(const QString& c) const { return dinero(indiceColumna(c)); }

private:
    friend class Conexion;

    struct Nulo {};
    using Valor = std::variant<Nulo, QString, qint64, Dinero>;

    enum class Clase { Texto, Entero, Real, Booleano };
    struct Columna {
        QString nombre;
        Clase clase = Clase::Texto;
        int escala = 0;
        bool esChar = false;
        bool utf8 = false;
        unsigned tipo = 0;
        unsigned largo = 0;
        unsigned desplazamiento = 0;
        unsigned desplazamientoNulo = 0;
    };
    struct Celda {
        bool nulo = true;
        QByteArray bytes;
        qint64 entero = 0;
        double real = 0;
    };

    void ponValor(const QString& nombre, const Valor& valor);
    void leeFila(const unsigned char* buffer);
    const Celda& celda(int i) const;
    // Drops the prepared statement (connection closing or new text); never throws.
    void liberaSentencia() noexcept;
    // Drops the cursor without talking to the server (its transaction has ended).
    void abandonaCursor() noexcept;

    Conexion& conexion_;
    Transaccion& transaccion_;
    QString nombre_;
    OpcionesConsulta opciones_;

    QString sql_;
    QString sqlPosicional_;  // as sent: ":nombre" turned into "?"
    QStringList nombresParametros_;
    QHash<QString, Valor> valores_;

    fb::Contado<Firebird::IStatement> sentencia_;
    fb::Contado<Firebird::IMessageMetadata> metaSalida_;
    fb::Abierto<Firebird::IResultSet, fb::CierraCursor> cursor_;
    std::vector<Columna> columnas_;
    std::vector<unsigned char> bufferSalida_;
    std::vector<Celda> fila_;
    bool eof_ = true;
    quint64 filasAfectadas_ = 0;
};

}  // namespace zelvanto
