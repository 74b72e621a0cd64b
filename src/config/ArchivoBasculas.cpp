/*
 * Converts scale lists to and from the file that the scale library reads. Both writers reduce
 * their input to text triples for EscribeLista, which numbers them by position, so a section name
 * belongs to a place in the list and not to a scale. The readers follow the same numbering up to
 * the stored count and ignore any section beyond it.
 */
#include "config/ArchivoBasculas.h"

#include "platform/ArchivoIni.h"

#include <algorithm>
#include <array>

namespace zelvanto {

namespace {
const QString kConfig = QStringLiteral("config");
// The most entries the scale library takes from the file.
constexpr int kBasculasMaximas = 999;

QString Seccion(int n)
{
    // Pads to at least two digits: 3 gives "scale03", 12 gives "scale12" and 120 gives "scale120".
    return QStringLiteral("scale") + (n < 10 ? QStringLiteral("0") : QString()) + QString::number(n);
}

// The file from nothing, one section per row (address, port, group) numbered by position: no section
// of the old file survives, as when it is deleted first; the old file stays whole until the new one
// replaces it.
void EscribeLista(const QString& ruta, const std::vector<std::array<QString, 3>>& filas, bool mostrarVentana,
                  const CodigoAnsi& codigo)
{
    ArchivoIni ini(ruta, codigo, ArchivoIni::Inicio::Vacio);
    ini.ponValor(kConfig, QStringLiteral("scales"), QString::number(filas.size()));
    ini.ponValor(kConfig, QStringLiteral("showWindow"), mostrarVentana ? QStringLiteral("1") : QStringLiteral("0"));
    ini.ponValor(kConfig, QStringLiteral("closeTime"), QStringLiteral("2"));
    int n = 1;
    for (const auto& [ip, puerto, grupo] : filas) {
        const QString seccion = Seccion(n);
        ini.ponValor(seccion, QStringLiteral("MasterAddress"), QString::number(n));
        ini.ponValor(seccion, QStringLiteral("IpAddress"), ip);
        ini.ponValor(seccion, QStringLiteral("RxPort"), puerto);
        ini.ponValor(seccion, QStringLiteral("Group"), grupo);
        ++n;
    }
    ini.guarda();
}
}  // namespace

bool BasculaCompleta(const FilaBascula& fila)
{
    // A port that was never set and a port of 0 count the same: the row is incomplete.
    return fila.RxPort.value_or(0) != 0 && !fila.IpAddress.isEmpty();
}

void EscribeArchivoBasculas(const QString& ruta, const std::vector<FilaBascula>& filas, bool mostrarVentana,
                            const CodigoAnsi& codigo)
{
    std::vector<std::array<QString, 3>> lista;
    lista.reserve(filas.size());
    for (const FilaBascula& f : filas) {
        // A row without a port or group is written with 0 instead of being dropped, so the
        // numbering keeps matching the positions in filas.
        lista.push_back({f.IpAddress, QString::number(f.RxPort.value_or(0)), QString::number(f.Group.value_or(0))});
    }
    EscribeLista(ruta, lista, mostrarVentana, codigo);
}

std::vector<EntradaBascula> EntradasArchivoBasculas(const QString& ruta, const CodigoAnsi& codigo)
{
    const ArchivoIni ini(ruta, codigo);
    std::vector<EntradaBascula> entradas;
    if (!ini.existe()) {
        return entradas;
    }
    // A missing or non-numeric count converts to 0 and gives no entries, and a count of 1200 is
    // cut to 999.
    const int n = std::min(ini.lee(kConfig, QStringLiteral("scales")).toInt(), kBasculasMaximas);
    for (int i = 1; i <= n; ++i) {
        entradas.push_back({Seccion(i), ini.lee(Seccion(i), QStringLiteral("IpAddress")),
                            ini.lee(Seccion(i), QStringLiteral("RxPort"))});
    }
    return entradas;
}

QStringList DireccionesArchivoBasculas(const QString& ruta, const CodigoAnsi& codigo)
{
    QStringList direcciones;
    for (const EntradaBascula& e : EntradasArchivoBasculas(ruta, codigo)) {
        direcciones.append(e.direccion());
    }
    return direcciones;
}

void EscribeEntradasBasculas(const QString& ruta, const std::vector<EntradaBascula>& entradas, const CodigoAnsi& codigo)
{
    std::vector<std::array<QString, 3>> lista;
    lista.reserve(entradas.size());
    for (const EntradaBascula& e : entradas) {
        // EntradaBascula carries no group, so each row gets group 0. Its seccion is not used: an
        // entry read from "scale07" and passed first is written as "scale01", so a caller that
        // needs the old name must keep it.
        lista.push_back({e.ip, e.puerto, QStringLiteral("0")});
    }
    EscribeLista(ruta, lista, false, codigo);
}

}  // namespace zelvanto
