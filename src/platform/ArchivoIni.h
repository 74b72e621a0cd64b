#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace zelvanto {

class CodigoAnsi;

// A Windows INI file read as the Windows profile functions read it: sections and keys compared
// without regard to case, the first of a key written twice wins, a value in matching quotes loses
// them; keys kept in the order they were written, text in the ANSI code page with CR LF. Each write saves the file at
// once, as the Windows profile functions do, through a whole-file replacement (EscribeAtomico).
class ArchivoIni {
public:
    enum class Inicio {
        Lee,    // the file as it stands
        Vacio,  // nothing: guarda() replaces the whole file
    };

    // Reads the file when it exists; a file that cannot be read throws. Text is in `codigo`, which
    // must outlive it.
    ArchivoIni(QString ruta, const CodigoAnsi& codigo, Inicio inicio = Inicio::Lee);
    ~ArchivoIni();
    ArchivoIni(const ArchivoIni&) = delete;
    ArchivoIni& operator=(const ArchivoIni&) = delete;

    const QString& ruta() const { return ruta_; }
    bool existe() const;

    QString lee(const QString& seccion, const QString& clave, const QString& porOmision = {}) const;
    void escribe(const QString& seccion, const QString& clave, const QString& valor);
    // Several values saved as one: set them, then guarda() writes the file once (beside, flushed,
    // then renamed), so a write cut short leaves the old file whole; throws ErrorEntradaSalida.
    void ponValor(const QString& seccion, const QString& clave, const QString& valor);
    void guarda();
    QStringList secciones() const;
    QStringList claves(const QString& seccion) const;

private:
    struct Datos;
    QString ruta_;
    const CodigoAnsi& codigo_;
    std::unique_ptr<Datos> datos_;
};

}  // namespace zelvanto
