/*
 * Serves the scale rows to a Qt table view and applies the grid's quick-entry rules. The rows
 * belong to the caller and are edited in place through filas_; the reach marks run beside them by
 * row number, while the send results are looked up by address and port. setData checks each edit
 * and leaves the reason for a refusal in motivo_. entra, teclaEnter and flechaDerecha answer with
 * the cell to focus. A row added by entra stays pending in nueva_ until a change or a click keeps
 * it, or dejaFila removes it.
 */
#include "config/ModeloBasculas.h"

#include "platform/Texto.h"

#include <QRegularExpression>

namespace zelvanto {

namespace {

constexpr int kPuertoMaximo = 65535;

bool esIpv4(const QString& ip)
{
    const QStringList partes = ip.split(u'.');
    if (partes.size() != 4) {
        return false;
    }
    for (const QString& p : partes) {
        bool bien = false;
        const int n = p.toInt(&bien);
        // "010" would be octal to some readers of the scale file.
        if (!bien || p.isEmpty() || p.size() > 3 || n < 0 || n > 255 || (p.size() > 1 && p.startsWith(u'0'))) {
            return false;
        }
    }
    return true;
}

bool esNombreDeHost(const QString& nombre)
{
    // A label holds at most 1 + 61 + 1 = 63 characters and neither starts nor ends with a hyphen;
    // the empty one in "a..b" does not match.
    static const QRegularExpression etiqueta(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    const QStringList etiquetas = nombre.split(u'.');
    // All digits and dots is an address, which esIpv4 has refused.
    static const QRegularExpression soloCifras(QStringLiteral("^[0-9.]+$"));
    if (soloCifras.match(nombre).hasMatch()) {
        return false;
    }
    return std::all_of(etiquetas.cbegin(), etiquetas.cend(),
                       [](const QString& e) { return etiqueta.match(e).hasMatch(); });
}

QString textoPuerto(const std::optional<qint64>& puerto)
{
    return puerto ? QString::number(*puerto) : QString();
}

}  // namespace

QString MotivoIpInvalida(const QString& ip)
{
    if (ip.isEmpty()) {
        return {};
    }
    if (ip.size() > ModeloBasculas::kLargoIp) {
        return QStringLiteral("La dirección de la báscula tiene más de 20 caracteres.");
    }
    if (!esIpv4(ip) && !esNombreDeHost(ip)) {
        return QStringLiteral("\"%1\" no es una dirección IPv4 (como 192.168.1.20) ni un nombre de equipo.").arg(ip);
    }
    return {};
}

QString MotivoPuertoInvalido(const QString& puerto)
{
    if (puerto.isEmpty()) {
        return {};
    }
    bool bien = false;
    const int n = puerto.toInt(&bien);
    // toInt also fails on letters and on numbers too big for an int, so those get the same refusal
    // as 0 or 65536.
    if (!bien || n < 1 || n > kPuertoMaximo) {
        return QStringLiteral("El puerto de la báscula debe ser un número de 1 a 65535.");
    }
    return {};
}

ModeloBasculas::ModeloBasculas(std::vector<FilaBascula>& filas, QObject* padre)
    : QAbstractTableModel(padre), filas_(filas)
{
}

void ModeloBasculas::recarga()
{
    beginResetModel();
    // The pending row and the reach marks refer to row numbers of the old list, so they go; salud_
    // is keyed by address and port and stays.
    nueva_.reset();
    alcance_.clear();
    endResetModel();
}

int ModeloBasculas::rowCount(const QModelIndex& padre) const
{
    // A cell has no children, so a valid parent must count zero rows, as Qt expects of a table
    // model.
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloBasculas::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : 4;
}

QVariant ModeloBasculas::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid()) {
        return {};
    }
    const auto fila = static_cast<size_t>(indice.row());
    if (rol == kRolAlcance || (rol == Qt::ToolTipRole && indice.column() <= kPuerto)) {
        // Rows added since the last marcaAlcance have no entry here, hence the size check. An
        // untried row answers with an empty QVariant, which is not the same as false.
        if (fila >= alcance_.size() || !alcance_[fila]) {
            return {};
        }
        const QString& motivo = *alcance_[fila];
        if (rol == kRolAlcance) {
            return motivo.isEmpty();
        }
        return motivo.isEmpty() ? QStringLiteral("La báscula respondió.")
                                : QStringLiteral("La báscula no respondió: ") + motivo;
    }
    const FilaBascula& f = filas_.at(static_cast<size_t>(indice.row()));
    if (indice.column() == kEstado || indice.column() == kUltimoEnvio) {
        const auto s = salud_.constFind(f.IpAddress + u':' + textoPuerto(f.RxPort));
        if (s == salud_.constEnd()) {
            return rol == Qt::DisplayRole && indice.column() == kEstado ? QVariant(QStringLiteral("sin envíos"))
                                                                        : QVariant();
        }
        switch (rol) {
            case Qt::DisplayRole:
                return indice.column() == kEstado ? s->estado : s->ultimoEnvio;
            case Qt::ToolTipRole:
                return s->detalle.isEmpty() ? QVariant() : QVariant(s->detalle);
            case kRolSalud:
                return s->bien;
            default:
                return {};
        }
    }
    if (rol != Qt::DisplayRole && rol != Qt::EditRole) {
        return {};
    }
    // Display and edit share this text; setData compares against it to recognise an editor closed
    // without a change.
    return indice.column() == kIp ? f.IpAddress : textoPuerto(f.RxPort);
}

QVariant ModeloBasculas::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) {
        return {};
    }
    switch (seccion) {
        case kIp:
            return QStringLiteral("Dirección IP");
        case kPuerto:
            return QStringLiteral("Puerto");
        case kEstado:
            return QStringLiteral("Estado");
        default:
            return QStringLiteral("Último envío bueno");
    }
}

Qt::ItemFlags ModeloBasculas::flags(const QModelIndex& indice) const
{
    // How a scale did is the sends' to say.
    return indice.column() <= kPuerto ? QAbstractTableModel::flags(indice) | Qt::ItemIsEditable
                                      : QAbstractTableModel::flags(indice);
}

bool ModeloBasculas::setData(const QModelIndex& indice, const QVariant& valor, int rol)
{
    if (!indice.isValid() || rol != Qt::EditRole || indice.column() > kPuerto) {
        return false;
    }
    const QString texto = valor.toString().trimmed();
    FilaBascula& f = filas_.at(static_cast<size_t>(indice.row()));
    // An editor closed without a change leaves a new row as untouched as it was.
    if (texto == data(indice, Qt::EditRole).toString()) {
        motivo_.clear();
        return true;
    }
    if (indice.column() == kIp) {
        // An accepted text empties motivo_ too, so the reason for an earlier refusal does not
        // outlive a good edit.
        motivo_ = MotivoIpInvalida(texto);
        if (!motivo_.isEmpty()) {
            return false;
        }
        f.IpAddress = texto;
    } else {
        motivo_ = MotivoPuertoInvalido(texto);
        if (!motivo_.isEmpty()) {
            return false;
        }
        // An empty port is stored as null, not 0. The conversion cannot fail here, since the text
        // has just passed the range check.
        f.RxPort = texto.isEmpty() ? std::nullopt : std::optional<qint64>(texto.toLongLong());
    }
    cambiada(indice.row(), indice.column());
    return true;
}

void ModeloBasculas::cambiada(int fila, int columna)
{
    // A changed row is one to keep: with nueva_ cleared, dejaFila no longer drops it.
    if (nueva_ == fila) {
        nueva_.reset();
    }
    if (static_cast<size_t>(fila) < alcance_.size()) {
        alcance_[static_cast<size_t>(fila)].reset();
    }
    Q_EMIT dataChanged(index(fila, columna), index(fila, columna));
}

void ModeloBasculas::marcaAlcance(const std::vector<QString>& motivos)
{
    // Sized to the rows first: with three rows and two reasons the third stays untried, and
    // reasons beyond the last row are ignored.
    alcance_.assign(filas_.size(), std::nullopt);
    for (size_t i = 0; i < motivos.size() && i < alcance_.size(); ++i) {
        alcance_[i] = motivos[i];
    }
    // With no rows, rowCount() - 1 would be -1 and the range would have no valid cells.
    if (!filas_.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1), {kRolAlcance, Qt::ToolTipRole});
    }
}

// Appends an empty row and returns its number. It does not mark the row as pending; that is left
// to the caller, and only entra does it.
int ModeloBasculas::agrega()
{
    const int fila = rowCount();
    beginInsertRows({}, fila, fila);
    filas_.push_back({});
    endInsertRows();
    return fila;
}

void ModeloBasculas::puertoPorOmision(int fila)
{
    if (fila < 0 || fila >= rowCount()) {
        return;
    }
    FilaBascula& f = filas_[static_cast<size_t>(fila)];
    // Put into editing: even with its port there, the row is no longer untouched.
    if (nueva_ == fila) {
        nueva_.reset();
    }
    // Only a null port gets the default of 3000; one already stored, even 0, is left alone.
    if (!f.RxPort) {
        f.RxPort = kPuertoPorOmision;
        cambiada(fila, kPuerto);
    }
}

std::optional<Celda> ModeloBasculas::entra(int filaActual)
{
    if (filas_.empty()) {
        // Stored at once: this first row stays even untouched.
        return Celda{agrega(), kIp};
    }
    // A current row with a port counts as finished, so the next one is opened below the last.
    // Without a port it is still being filled in, and the focus stays with the grid's own
    // handling.
    if (filaActual >= 0 && filaActual < rowCount() &&
        !EsVacio(textoPuerto(filas_[static_cast<size_t>(filaActual)].RxPort))) {
        const int fila = agrega();
        nueva_ = fila;
        return Celda{fila, kIp};
    }
    return std::nullopt;
}

void ModeloBasculas::pulsaCelda(int fila)
{
    puertoPorOmision(fila);
}

Celda ModeloBasculas::teclaEnter(const Celda& celda)
{
    if (celda.columna == kIp) {
        return {celda.fila, kPuerto};
    }
    // Enter on the port goes to the last row, not to the one below the current cell. If rows 0 to
    // 2 exist and row 2 has port 3000, row 3 is added, given port 3000 and focused on its address.
    // That row is never pending, so leaving it does not drop it.
    int fila = rowCount() - 1;
    if (fila >= 0 && filas_[static_cast<size_t>(fila)].RxPort.value_or(0) > 0) {
        fila = agrega();
    }
    puertoPorOmision(fila);
    return {fila, kIp};
}

std::optional<Celda> ModeloBasculas::flechaDerecha(const Celda& celda)
{
    if (celda.columna == kIp) {
        return Celda{celda.fila, kPuerto};
    }
    return std::nullopt;
}

bool ModeloBasculas::dejaFila(int fila)
{
    if (!nueva_ || *nueva_ != fila) {
        return false;
    }
    // Cleared before the removal: deleting a row can move the view's current cell, and a nested
    // call for the same row then finds nothing to drop.
    nueva_.reset();
    borra(fila);
    return true;
}

void ModeloBasculas::borra(int fila)
{
    if (fila < 0 || fila >= rowCount()) {
        return;
    }
    beginRemoveRows({}, fila, fila);
    filas_.erase(filas_.begin() + fila);
    // The marks must shift together with the rows, or those below would show the result of their
    // neighbour.
    if (static_cast<size_t>(fila) < alcance_.size()) {
        alcance_.erase(alcance_.begin() + fila);
    }
    endRemoveRows();
    if (nueva_) {
        if (*nueva_ == fila) {
            nueva_.reset();
        } else if (*nueva_ > fila) {
            // The pending row moves up with the rest: deleting row 2 turns a pending 4 into 3.
            nueva_ = *nueva_ - 1;
        }
    }
}

void ModeloBasculas::marcaSalud(QHash<QString, SaludBascula> salud)
{
    // The map is replaced whole, so a scale absent from the new one goes back to "sin envíos".
    salud_ = std::move(salud);
    if (!filas_.empty()) {
        Q_EMIT dataChanged(index(0, kEstado), index(rowCount() - 1, kUltimoEnvio));
    }
}

}  // namespace zelvanto
