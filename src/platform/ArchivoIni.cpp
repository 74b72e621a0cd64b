#include "platform/ArchivoIni.h"
#include "platform/Errores.h"

#include "platform/CodigoAnsi.h"
#include "platform/EscrituraDurable.h"

// Debian ships the template bodies behind SI_IMPLEMENTATION; this is the one unit that uses them.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zelvanto {

struct ArchivoIni::Datos {
    // Keys written twice are all kept, so that a read finds the first, as Windows does.
    CSimpleIniA ini{false, true, false};
};

namespace {

QString deAnsi(const CodigoAnsi& codigo, const char* texto)
{
    return texto == nullptr ? QString() : codigo.decodifica(QByteArray(texto));
}

// A value enclosed in matching single or double quotes is read without them, as Windows does.
QString sinComillas(const QString& valor)
{
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front()) {
        return valor.mid(1, valor.size() - 2);
    }
    return valor;
}

// SimpleIni keeps the order it read or added things in.
QStringList enOrden(const CodigoAnsi& codigo, CSimpleIniA::TNamesDepend nombres)
{
    nombres.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto& n : nombres) {
        r.append(deAnsi(codigo, n.pItem));
    }
    return r;
}

}  // namespace

ArchivoIni::ArchivoIni(QString ruta, const CodigoAnsi& codigo, Inicio inicio)
    : ruta_(std::move(ruta)), codigo_(codigo), datos_(std::make_unique<Datos>())
{
    datos_->ini.SetSpaces(false);
    if (inicio == Inicio::Vacio || !existe()) {
        return;
    }
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("No fue posible leer %1: %2").arg(ruta_, f.errorString()), ruta_);
    }
    const QByteArray bytes = f.readAll();
    if (datos_->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) < 0) {
        throw Error(QStringLiteral("No fue posible leer %1").arg(ruta_), ruta_);
    }
}

ArchivoIni::~ArchivoIni() = default;

bool ArchivoIni::existe() const
{
    return QFileInfo(ruta_).isFile();
}

QString ArchivoIni::lee(const QString& seccion, const QString& clave, const QString& porOmision) const
{
    const char* v =
        datos_->ini.GetValue(codigo_.codifica(seccion).constData(), codigo_.codifica(clave).constData(), nullptr);
    return v == nullptr ? porOmision : sinComillas(deAnsi(codigo_, v));
}

void ArchivoIni::escribe(const QString& seccion, const QString& clave, const QString& valor)
{
    ponValor(seccion, clave, valor);
    guarda();
}

void ArchivoIni::ponValor(const QString& seccion, const QString& clave, const QString& valor)
{
    // Replaces every copy of the key by one, where the first stood.
    datos_->ini.SetValue(codigo_.codifica(seccion).constData(), codigo_.codifica(clave).constData(),
                         codigo_.codifica(valor).constData(), nullptr, true);
}

void ArchivoIni::guarda()
{
    std::string texto;
    datos_->ini.Save(texto, false);
    QByteArray bytes;
    const auto largo = static_cast<qsizetype>(texto.size());
    bytes.reserve(largo + largo / 8);
    // Windows' line ends, whichever ones the library wrote (it writes them itself on Windows).
    for (const char c : texto) {
        if (c == '\n' && !bytes.endsWith('\r')) {
            bytes.append('\r');
        }
        bytes.append(c);
    }
    // The file holds a login: a write that fails leaves the old one whole, and a link planted in
    // its place is replaced, never written through.
    EscribeAtomico(ruta_, bytes);
}

QStringList ArchivoIni::secciones() const
{
    CSimpleIniA::TNamesDepend nombres;
    datos_->ini.GetAllSections(nombres);
    return enOrden(codigo_, nombres);
}

QStringList ArchivoIni::claves(const QString& seccion) const
{
    CSimpleIniA::TNamesDepend nombres;
    datos_->ini.GetAllKeys(codigo_.codifica(seccion).constData(), nombres);
    return enOrden(codigo_, nombres);
}

}  // namespace zelvanto
