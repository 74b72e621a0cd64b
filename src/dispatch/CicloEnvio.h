#pragma once

#include "dispatch/AjustesEnvio.h"
#include "dispatch/ReglasClave.h"
#include "estado/RegistroEnvios.h"
#include "estado/SalidasEnvio.h"
#include "estado/ValoresEstado.h"
#include "notify/EsperaLarga.h"
#include "platform/FormatosRegionales.h"
#include "platform/Rutas.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zelvanto {

class AlmacenLocal;
class Bitacora;
struct EntradaBascula;
class Consulta;
struct FilaArticulo;
struct LineaArmada;
class BibliotecaBascula;
class Conexiones;
class EnviadorCorreo;
class LogPantalla;
class Mensajes;

// One dispatch cycle per arming of the timer tVenta, never one inside another.
class CicloEnvio {
public:
    // The clock of the shelf-life dates and of what the store records.
    using Reloj = std::function<QDateTime()>;

    // The scale library runs through `espera` (none: where it stands). `almacen` is the tool's store,
    // open to write, which outlives the cycle.
    CicloEnvio(Conexiones& conexiones, Bitacora& bitacora, LogPantalla& log, Mensajes& mensajes, EnviadorCorreo& correo,
               BibliotecaBascula& bascula, AlmacenLocal& almacen, RutasDravonquil rutas, FormatosRegionales formatos,
               Reloj ahora = &QDateTime::currentDateTime, EsperaLarga* espera = nullptr);

    // Arms tVenta; arming an armed timer changes nothing.
    void arma() { tVentaHabilitado_ = true; }
    // The arming went elsewhere (to the process that sends).
    void desarma() { tVentaHabilitado_ = false; }
    bool tVentaHabilitado() const { return tVentaHabilitado_; }
    bool enCiclo() const { return enCiclo_; }
    // A tick of the timer would start a cycle: it is armed and no cycle is running.
    bool listo() const { return tVentaHabilitado_ && !enCiclo_; }
    // The timer's tick: runs a cycle with these settings when listo().
    void tick(const AjustesEnvio& ajustes);
    // The cycle itself, on its own statements of the company connection.
    FinCiclo corre(const AjustesEnvio& ajustes);
    // The scales whose state the last send changed.
    const std::vector<EstadoDeBascula>& basculasCambiadas() const { return basculasCambiadas_; }

private:
    struct EstadoCiclo;
    FinCiclo ejecuta(const AjustesEnvio& ajustes, EstadoCiclo& e);
    void revisaDuplicados(bool clasificadores);
    // A row whose key is refused: said on screen and in the log, and kept for the e-mail.
    void rechaza(EstadoCiclo& e, const FilaArticulo& fila, ResultadoClave resultado);
    void borraTeclaRepetida(Consulta& borraTecla, qint64 articuloId);
    FinCiclo reportaResultado();
    // The record's side of the cycle: begun before the rows, ended after them, each row's added.
    void empiezaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e);
    void terminaRegistro(const AjustesEnvio& ajustes, EstadoCiclo& e);
    void registra(EstadoCiclo& e, const LineaArmada& linea);
    // The refused keys' e-mail; what became of it goes into the history.
    void enviaCorreo(EstadoCiclo& e);
    // Sending only changes: after the scales, and only a list not mailed yet (or the daily one's).
    void correoTrasEnvio(const AjustesEnvio& ajustes, EstadoCiclo& e);
    // Only the lines that changed replace the items file; returns how many, or -1 when the record
    // failed (said).
    qint64 escribeCambios(EstadoCiclo& e);
    // The scales a send goes to are being sent the record's generation: not behind meanwhile.
    void marcaEnCurso(const EstadoCiclo& e, const std::vector<QString>& direcciones);
    // Each scale's outcome of the send, and what it now holds; what is worth saying of it is said
    // once the outcome's report is.
    QStringList registraSalidas(EstadoCiclo& e, const std::vector<SalidaBascula>& salidas);
    // The cycle into the history.
    void registraCiclo(const AjustesEnvio& ajustes, const EstadoCiclo* e, FinCiclo fin, const QDateTime& inicio,
                       qint64 duracionMs);
    // A failure of the store: said once until the store keeps what it is given again.
    void noGuardado(EstadoCiclo* e, const QString& que, const std::exception& error);
    FinCiclo envia(const AjustesEnvio& ajustes, EstadoCiclo& e);
    // Each scale what it lacks, in calls of their own.
    FinCiclo enviaPorBascula(const AjustesEnvio& ajustes, EstadoCiclo& e, const std::vector<EntradaBascula>& entradas);
    // One call for every scale: the whole items file, or the changes when every scale holds the record.
    FinCiclo enviaJunto(const AjustesEnvio& ajustes, EstadoCiclo& e, const std::vector<EntradaBascula>& entradas);
    // The scales this cycle leaves to be made whole apart.
    QSet<QString> omitidas(const AjustesEnvio& ajustes, EstadoCiclo& e);
    // The record failed: dropped, what the scales hold forgotten, and said once.
    void sinRegistro(EstadoCiclo& e, const std::exception& error);
    void pantalla(const QString& linea);
    // A log line that cannot be written stops nothing: it is said once, when the cycle ends.
    void guardaLog(const QString& linea);

    Conexiones& conexiones_;
    Bitacora& bitacora_;
    LogPantalla& log_;
    Mensajes& mensajes_;
    EnviadorCorreo& correo_;
    BibliotecaBascula& bascula_;
    RutasDravonquil rutas_;
    FormatosRegionales formatos_;
    Reloj ahora_;
    EsperaDirecta directa_;
    EsperaLarga& espera_;
    bool tVentaHabilitado_ = false;
    bool enCiclo_ = false;
    // Boxes of this cycle kept until the library has been called.
    QStringList avisos_;
    AlmacenLocal& almacen_;
    std::vector<EstadoDeBascula> basculasCambiadas_;
    // Sending only changes, the list whose mailing failed and since when: the same list is not tried
    // on every change while the mail server is out (each try may wait for its time-out).
    struct CorreoFallido {
        QStringList errores;
        QElapsedTimer desde;
    };
    std::optional<CorreoFallido> correoFallido_;
};

}  // namespace zelvanto
