#pragma once

#include "config/ListaBasculas.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>
#include <vector>

namespace zelvanto {

// A cell of the scale grid.
struct Celda {
    int fila = 0;
    int columna = 0;
    bool operator==(const Celda&) const = default;
};

// How a scale did in the sends, as the grid shows it beside its address.
struct SaludBascula {
    bool bien = true;     // took its last send
    QString estado;       // "al día", "sin respuesta"...
    QString ultimoEnvio;  // its last good send, as a clerk reads it
    QString detalle;      // since when, how many tries, the last error: for the tooltip
};

// The scale list as the grid shows it: "Dirección IP" and "Puerto" over mBasculas, with the grid's
// quick-entry rules, and beside them how each scale did in the sends. The rules answer where the
// focus goes; the grid only moves it there.
class ModeloBasculas : public QAbstractTableModel {
public:
    enum Columna { kIp = 0, kPuerto = 1, kEstado = 2, kUltimoEnvio = 3 };
    static constexpr int kPuertoPorOmision = 3000;
    static constexpr int kLargoIp = 20;
    // Whether the last try reached the scale: a bool, or nothing when it was not tried.
    static constexpr int kRolAlcance = Qt::UserRole + 1;
    // Whether the scale took its last send: a bool, or nothing when it was never sent to.
    static constexpr int kRolSalud = Qt::UserRole + 2;

    explicit ModeloBasculas(std::vector<FilaBascula>& filas, QObject* padre = nullptr);

    // The list was replaced underneath: shown again, with no new row pending.
    void recarga();

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // Refuses an address that is neither an IPv4 address nor a host name, or longer than 20
    // characters, and a port outside 1..65535; motivo() then says why. Empty values are kept.
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;
    const QString& motivo() const { return motivo_; }

    // The grid takes the focus, its current row being `filaActual` (-1: none).
    std::optional<Celda> entra(int filaActual);
    // A cell of that row was clicked.
    void pulsaCelda(int fila);
    // Enter while editing a cell.
    Celda teclaEnter(const Celda& celda);
    // Right arrow while editing a cell; none: the grid's own handling.
    std::optional<Celda> flechaDerecha(const Celda& celda);
    // The focus left the row: a new row nobody touched is dropped. True when it was.
    bool dejaFila(int fila);
    // Deletes the row, without asking.
    void borra(int fila);

    // The outcome of trying each row's scale, in row order: empty when it answered, else why not.
    void marcaAlcance(const std::vector<QString>& motivos);

    // How each scale did, by "address:port"; a scale not named was never sent to.
    void marcaSalud(QHash<QString, SaludBascula> salud);

    // A row added in the grid that nobody has touched yet, if any.
    std::optional<int> filaNueva() const { return nueva_; }

private:
    int agrega();
    void puertoPorOmision(int fila);
    void cambiada(int fila, int columna);

    std::vector<FilaBascula>& filas_;
    std::optional<int> nueva_;
    QString motivo_;
    // One per row once tried; a changed row forgets its mark.
    std::vector<std::optional<QString>> alcance_;
    QHash<QString, SaludBascula> salud_;
};

// Why an address cannot name a scale; empty when it can.
QString MotivoIpInvalida(const QString& ip);
// Why a port text cannot be a scale's port; empty when it can.
QString MotivoPuertoInvalido(const QString& puerto);

}  // namespace zelvanto
