#pragma once

#include "db/Fb.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class CodigoAnsi;
class Transaccion;
class Consulta;

// One Firebird connection: a database name, DPB lines in the "name=value" form
// ("user_name=...", "password=...", "sql_role_name=...", "lc_ctype=None"), the SQL dialect and
// its default transactions. Closing rolls back its open transactions.
class Conexion {
public:
    // Database text travels in `codigo`, which outlives the connection.
    Conexion(QString nombre, const CodigoAnsi& codigo);
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    const QString& nombre() const { return nombre_; }
    const CodigoAnsi& codigo() const { return codigo_; }

    QString baseDatos;
    QStringList parametros;
    int dialecto = 3;
    Transaccion* transaccionPorOmision = nullptr;
    Transaccion* transaccionActualizacion = nullptr;

    // Opens the database; throws FbError on failure (or Error for a bad DPB line).
    void abre();
    // Creates the database file and leaves the connection open on it.
    void creaBaseDatos(int tamanoPagina = 8192);
    // Ends every statement, rolls back open transactions, detaches. Never throws.
    void cierra() noexcept;
    bool abierta() const { return static_cast<bool>(attachment_); }
    // Open and answering a ping: a server that went away is noticed here. Never throws.
    bool responde() const noexcept;

    // The DPB the lines stand for, as the client receives it.
    std::vector<unsigned char> dpb() const;

    Firebird::IAttachment* attachment() const { return attachment_.get(); }

private:
    friend class Transaccion;
    friend class Consulta;

    void registra(Transaccion* t) { transacciones_.push_back(t); }
    void registra(Consulta* c) { consultas_.push_back(c); }
    void olvida(Transaccion* t);
    void olvida(Consulta* c);
    // The transaction ended: statements drop the cursors they had open in it.
    void transaccionTerminada(Transaccion& t) noexcept;

    QString nombre_;
    const CodigoAnsi& codigo_;
    fb::Abierto<Firebird::IAttachment, fb::Desconecta> attachment_;
    std::vector<Transaccion*> transacciones_;
    std::vector<Consulta*> consultas_;
};

}  // namespace zelvanto
