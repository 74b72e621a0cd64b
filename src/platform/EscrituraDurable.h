#pragma once

#include <QByteArray>
#include <QString>

namespace zelvanto {

// Writes every byte to a descriptor, going on after interruptions. Returns 0 or the errno.
int EscribeTodo(int fd, const QByteArray& bytes);

// A file replaced whole: the bytes go to a new file beside it (created exclusively, so a link
// planted there is never followed), are flushed to disk, and the file is renamed over the target,
// whose folder is flushed too. A reader sees the old file or the new one, never half of one.
// Temporary files that a killed run left for the same target are removed first. Written in parts
// as they come; until confirma() the target is untouched, and the new file goes if it is never
// confirmed. The new file keeps the old one's mode (and its owner and group where the writer may
// set them); a file whose owner made it read-only is refused before anything is written. Throws
// ErrorEntradaSalida.
class ArchivoAtomico {
public:
    explicit ArchivoAtomico(const QString& ruta);
    ~ArchivoAtomico();
    ArchivoAtomico(const ArchivoAtomico&) = delete;
    ArchivoAtomico& operator=(const ArchivoAtomico&) = delete;

    void escribe(const QByteArray& bytes);
    // Flushes the new file to disk and renames it over the target.
    void confirma();

private:
    QString ruta_;
    QByteArray temporal_;
    int fd_ = -1;
    bool confirmado_ = false;
};

// The same for bytes at hand.
void EscribeAtomico(const QString& ruta, const QByteArray& bytes);

// Opens a file for appending, creating it when missing, as AgregaAArchivo does. Returns the
// descriptor, or -1 with errno set.
int AbreParaAgregar(const QString& ruta);

// Closes a descriptor AbreParaAgregar opened. Returns 0 or the errno.
int CierraArchivo(int fd);

// Appends bytes to a file, creating it when missing. A symbolic link where the file should be is
// refused (ELOOP), not followed. Returns 0 or the errno of the failing step.
int AgregaAArchivo(const QString& ruta, const QByteArray& bytes);

// Creates the folder's last level; one that exists already is fine, a missing parent is not.
// Throws ErrorEntradaSalida.
void CreaCarpeta(const QString& ruta);

// The writers' temporary files for a target, "<name>.tmp.<pid>.XXXXXX" beside it: where this
// process's begins (up to the dot after its id), and the removal of those whose writer is gone.
QString BaseTemporal(const QString& ruta);
void LimpiaTemporales(const QString& ruta);

}  // namespace zelvanto
