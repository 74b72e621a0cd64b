#pragma once

#include <QString>

namespace zelvanto {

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
