#pragma once

#include "db/Fb.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class Conexion;

// Whether a transaction may write. Every transaction of the program reads what others committed as
// it goes (read_committed, rec_version) and never waits for a lock (nowait).
enum class AccesoTransaccion { Escritura, Lectura };

// The TPB lines of such a transaction.
QStringList LineasTransaccion(AccesoTransaccion acceso);

// A transaction of one connection with its TPB lines ("write", "nowait", "rec_version",
// "read_committed", ...).
class Transaccion {
public:
    explicit Transaccion(Conexion& conexion, QString nombre = {});
    Transaccion(Conexion& conexion, QString nombre, AccesoTransaccion acceso);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    const QString& nombre() const { return nombre_; }
    Conexion& conexion() const { return conexion_; }

    QStringList parametros;

    void inicia();
    void confirma();
    void cancela();
    bool activa() const { return static_cast<bool>(transaccion_); }

    // The TPB the lines stand for.
    std::vector<unsigned char> tpb() const;

    Firebird::ITransaction* handle() const { return transaccion_.get(); }

private:
    friend class Conexion;
    // Rollback on close of the connection; never throws.
    void descarta() noexcept;

    Conexion& conexion_;
    QString nombre_;
    fb::Abierto<Firebird::ITransaction, fb::Revierte> transaccion_;
};

}  // namespace zelvanto
