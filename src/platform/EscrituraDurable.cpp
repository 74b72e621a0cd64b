#include "platform/EscrituraDurable.h"

#include "platform/ProcesoVivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zelvanto {

namespace {

// "<name>.tmp.<pid>.XXXXXX": the writer's process id tells a live writer's file from a dead one's.
QString prefijoTemporal(const QString& ruta)
{
    return QFileInfo(ruta).fileName() + QStringLiteral(".tmp.");
}

}  // namespace

QString BaseTemporal(const QString& ruta)
{
    return QFileInfo(ruta).dir().filePath(prefijoTemporal(ruta)) + QString::number(QCoreApplication::applicationPid()) +
           u'.';
}

void LimpiaTemporales(const QString& ruta)
{
    const QFileInfo destino(ruta);
    const QString prefijo = prefijoTemporal(ruta);
    // "<name>.tmp" alone is the fixed name earlier releases wrote through.
    const QStringList nombres = destino.dir().entryList({prefijo + u'*', destino.fileName() + QStringLiteral(".tmp")},
                                                        QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& nombre : nombres) {
        bool ok = false;
        const qint64 pid = nombre.mid(prefijo.size()).section(u'.', 0, 0).toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid() || !ProcesoVivo(pid)) {
            // A link is removed itself, never what it names.
            QFile::remove(destino.dir().filePath(nombre));
        }
    }
}

void EscribeAtomico(const QString& ruta, const QByteArray& bytes)
{
    ArchivoAtomico archivo(ruta);
    archivo.escribe(bytes);
    archivo.confirma();
}

int AgregaAArchivo(const QString& ruta, const QByteArray& bytes)
{
    const int fd = AbreParaAgregar(ruta);
    if (fd < 0) {
        return errno;
    }
    const int error = EscribeTodo(fd, bytes);
    const int alCerrar = CierraArchivo(fd);
    return error != 0 ? error : alCerrar;
}

}  // namespace zelvanto
