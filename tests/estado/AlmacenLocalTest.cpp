// The tool's store across versions of the program: an older file comes up to date keeping what it
// held, a newer or unreadable one is never taken for ours, and opening it to read writes nothing.

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "platform/Errores.h"
#include "support/CarpetaPrueba.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

const QDateTime kAhora(QDate(2026, 12, 17), QTime(9, 30));

// A store as an earlier program left it, with what that version kept.
void StoreDeVersion(const QString& ruta, int version)
{
    BaseSqlite b(ruta);
    b.ejecuta(
        "CREATE TABLE envio_confirmado(clave TEXT PRIMARY KEY, contenido TEXT NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE confirmacion(id INTEGER PRIMARY KEY CHECK (id = 1), empresa TEXT NOT NULL,"
        "  lista TEXT NOT NULL, momento TEXT NOT NULL);"
        "INSERT INTO envio_confirmado VALUES ('00001', '00001|0|12.50|MANZANA');"
        "INSERT INTO confirmacion VALUES (1, 'empresa.fdb', '42', '2026-12-01T03:00:00Z');");
    if (version >= 2) {
        b.ejecuta(
            "CREATE TABLE bascula(direccion TEXT PRIMARY KEY, entrada TEXT, estado TEXT NOT NULL,"
            "  ultimo_intento TEXT NOT NULL, ultimo_exito TEXT, falla_desde TEXT, fallos_seguidos INTEGER NOT NULL,"
            "  ultimo_error TEXT, articulos INTEGER) WITHOUT ROWID;"
            "INSERT INTO bascula VALUES ('127.0.0.1:3000', 'scale01', 'OK', '2026-12-01T03:00:00.000Z',"
            "  '2026-12-01T03:00:00.000Z', NULL, 0, '', 812);");
    }
    b.ejecuta(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

qint64 Version(const QString& ruta)
{
    BaseSqlite b(ruta, AccesoSqlite::Lectura);
    SentenciaSqlite q(b, "PRAGMA user_version");
    q.paso();
    return q.entero(0);
}

}  // namespace

TEST(AlmacenLocalTest, UnRegistroAnteriorSePoneAlDiaSinPerderLoQueGuardaba)
{
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        const CarpetaPrueba carpeta;
        const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
        StoreDeVersion(ruta, version);
        const QByteArray antes = Huella(ruta);

        // A reader says the store is older and leaves it as it is, for the program to bring up to date.
        {
            AlmacenLocal lector(ruta, AccesoSqlite::Lectura);
            EXPECT_THROW(HistorialCiclos(lector).ultimo(), Error);
        }
        EXPECT_EQ(Huella(ruta), antes);

        AlmacenLocal almacen(ruta);
        RegistroEnvios registro(almacen);
        EXPECT_TRUE(registro.confirmado({QStringLiteral("empresa.fdb"), QStringLiteral("42"), {}}));
        EXPECT_EQ(registro.lineasConfirmadas().value(QStringLiteral("00001")), QStringLiteral("00001|0|12.50|MANZANA"));
        const std::vector<EstadoDeBascula> basculas = EstadosBasculas(almacen).basculas();
        ASSERT_EQ(basculas.size(), version >= 2 ? 1U : 0U);
        if (version >= 2) {
            EXPECT_EQ(basculas[0].articulos, 812);
        }
        // The scale whose last send went well held the confirmed record: it gets only what changes.
        {
            SesionRegistro sesion(almacen, IdentidadRegistro{QStringLiteral("empresa.fdb"), QStringLiteral("42"), {}});
            sesion.agrega(QStringLiteral("00001"), QStringLiteral("00001|0|13.00|MANZANA"));
            sesion.termina();
            EXPECT_EQ(sesion.envioPara(QStringLiteral("127.0.0.1:3000"), false, {}),
                      version >= 2 ? EnvioBascula::Cambios : EnvioBascula::Completo);
            // Its whole send counts from the upgrade: the next daily hour owes it one.
            EXPECT_EQ(sesion.envioPara(QStringLiteral("127.0.0.1:3000"), false,
                                       {false, QDateTime::currentDateTime().addSecs(60), {}}),
                      EnvioBascula::Completo);
        }
        // What the later versions added works at once.
        CicloRegistrado c;
        c.inicio = kAhora;
        HistorialCiclos(almacen).registra(c);
        RegistroEscucha(almacen).registra({true, QString(), kAhora, 77, kAhora});
        EXPECT_EQ(HistorialCiclos(almacen).ultimo()->inicio, kAhora);
        EXPECT_EQ(Version(ruta), AlmacenLocal::kVersion);
    }
}

TEST(AlmacenLocalTest, UnRegistroMasNuevoOIlegibleNoSeTomaPorNuestro)
{
    const CarpetaPrueba carpeta;
    // Newer: neither the program nor a reader touches it.
    const QString nuevo = carpeta.ruta(QStringLiteral("nuevo.db"));
    {
        BaseSqlite b(nuevo);
        b.ejecuta("CREATE TABLE futuro(x); PRAGMA user_version = 9;");
    }
    const QByteArray antes = Huella(nuevo);
    for (const AccesoSqlite acceso : {AccesoSqlite::Escritura, AccesoSqlite::Lectura}) {
        AlmacenLocal almacen(nuevo, acceso);
        try {
            EstadosBasculas(almacen).basculas();
            ADD_FAILURE() << "a newer store was taken for ours";
        } catch (const Error& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("versión más nueva"))) << e.texto().toStdString();
        }
    }
    EXPECT_EQ(Huella(nuevo), antes);

    // Damaged: set aside by the program and begun anew; a reader only says so.
    const QString danado = carpeta.ruta(QStringLiteral("danado.db"));
    {
        QFile f(danado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    {
        AlmacenLocal lector(danado, AccesoSqlite::Lectura);
        EXPECT_THROW(HistorialCiclos(lector).ultimo(), Error);
        EXPECT_FALSE(QFile::exists(danado + QStringLiteral(".danado")));
    }
    AlmacenLocal almacen(danado);
    EXPECT_FALSE(HistorialCiclos(almacen).ultimo().has_value());
    EXPECT_EQ(QFile(danado + QStringLiteral(".danado")).size(), 8192);
    EXPECT_EQ(Version(danado), AlmacenLocal::kVersion);
}

TEST(AlmacenLocalTest, UnaTablaDanadaQueEncuentraUnaSentenciaApartaElRegistroComoAlAbrir)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("ZelvantoEstado.db"));
    const QString empresa = QStringLiteral("empresa.fdb"), lista = QStringLiteral("42");
    {
        AlmacenLocal almacen(ruta);
        SesionRegistro sesion(almacen, IdentidadRegistro{empresa, lista, {}});
        for (int i = 0; i < 3000; ++i) {
            const QString clave = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
            sesion.agrega(clave, QString(clave + QStringLiteral("|0|12.50|ARTICULO DE PRUEBA %1").arg(i)));
        }
        sesion.termina();
    }
    // The header and the schema read; the record's pages are garbage.
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        constexpr qint64 kPagina = 4096;
        ASSERT_GT(f.size(), 16 * kPagina);
        f.seek(4 * kPagina);
        f.write(QByteArray(8 * kPagina, '\xff'));
    }
    AlmacenLocal almacen(ruta);
    try {
        SesionRegistro sesion(almacen, IdentidadRegistro{empresa, lista, {}});
        ADD_FAILURE() << "the damaged record was read";
    } catch (const std::exception& e) {
        // Said once, with the file set aside.
        const std::optional<QString> dicho = almacen.fallo(QStringLiteral("No se pudo: "), e);
        ASSERT_TRUE(dicho.has_value()) << e.what();
        EXPECT_TRUE(dicho->contains(QStringLiteral(".danado y se empieza uno nuevo"))) << dicho->toStdString();
    }
    EXPECT_TRUE(QFile::exists(ruta + QStringLiteral(".danado")));
    // Begun anew: nothing known, every scale whole.
    SesionRegistro sesion(almacen, IdentidadRegistro{empresa, lista, {}});
    sesion.agrega(QStringLiteral("00001"), QStringLiteral("00001|0|13.00|MANZANA"));
    sesion.termina();
    EXPECT_EQ(sesion.envioPara(QStringLiteral("127.0.0.1:3000"), false, {}), EnvioBascula::Completo);
    EXPECT_EQ(RegistroEnvios(almacen).lineasConfirmadas().size(), 1);
    // A later failure is said once, and again only after the store worked again.
    almacen.funciono();
    const Error otra(QStringLiteral("otra cosa"));
    EXPECT_TRUE(almacen.fallo(QStringLiteral("x: "), otra).has_value());
    EXPECT_FALSE(almacen.fallo(QStringLiteral("x: "), otra).has_value());
    almacen.funciono();
    EXPECT_TRUE(almacen.fallo(QStringLiteral("x: "), otra).has_value());
    // An error that is no damage sets nothing aside.
    EXPECT_FALSE(almacen.apartaSiDanado(Error(QStringLiteral("otra cosa"))));
}
