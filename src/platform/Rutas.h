#pragma once

#include <QString>

namespace zelvanto {

// The files the tool shares with the scale library and the shop, each named once.
inline const QString kArchivoAjustes = QStringLiteral("Zelvanto.ini");             // the working folder
inline const QString kArchivoBasculas = QStringLiteral("dibalscopScales.ini");     // the working folder
inline const QString kArchivoResultados = QStringLiteral("dibalscopResults.Txt");  // the working folder
inline const QString kArchivoArticulos = QStringLiteral("dibalscopItems2.Txt");    // the Zelvanto folder
inline const QString kArchivoErrores = QStringLiteral("ARTALFA.Txt");              // the Zelvanto folder
inline const QString kArchivoEstado = QStringLiteral("ZelvantoEstado.db");         // the working folder
// Each call's own scale list, items and results when each scale gets what it lacks; the working folder.
inline const QString kCarpetaEnvios = QStringLiteral("envios");
// Held by the one process that sends on its own (listens, makes scales whole, the daily send)...
inline const QString kCerrojoEmisor = QStringLiteral("zelvanto-emisor.lock");  // the working folder
// ...and by any process while it sends: one send at a time per working folder.

// The one root that stands for "C:\Dravonquil" on this machine.
class RutasDravonquil {
public:
    // Root from DRAVONQUIL_ROOT, or /opt/Dravonquil.
    static RutasDravonquil delEntorno();
    explicit RutasDravonquil(const QString& raiz);

    const QString& raiz() const { return raiz_; }
    // "C:\Dravonquil\logs"
    QString logs() const;
    // "C:\Dravonquil\Zelvanto\<nombre>" (the folder itself for an empty name)
    QString zelvanto(const QString& nombre = {}) const;
    // Turns a Windows path under "C:\Dravonquil" into the local one; other text is returned as is.
    QString mapea(const QString& rutaWindows) const;

private:
    QString raiz_;
};

}  // namespace zelvanto
