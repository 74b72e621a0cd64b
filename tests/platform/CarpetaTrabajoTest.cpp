// The working folder ZELVANTO_CARPETA names: entered when it is a folder, one whole sentence when
// it is missing or is a file, the current folder when nothing names it; on either system.

#include "platform/CarpetaTrabajo.h"
#include "platform/Errores.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// The process's folder and ZELVANTO_CARPETA as they were, back after each case.
class CarpetaTrabajoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QDir::setCurrent(antes_);
        qunsetenv("ZELVANTO_CARPETA");
    }
    const QString antes_ = QDir::currentPath();
    const CarpetaPrueba carpeta_;
};

}  // namespace

TEST_F(CarpetaTrabajoTest, EntraEnLaNombradaOSeQuedaYDiceQueFalta)
{
    ASSERT_TRUE(EscribeArchivo(carpeta_.ruta(QStringLiteral("un-archivo")), "x"));
    ASSERT_TRUE(QDir(carpeta_.ruta()).mkdir(QStringLiteral("Zelvanto con eñe")));
    const QString buena = QDir(carpeta_.ruta(QStringLiteral("Zelvanto con eñe"))).canonicalPath();
    struct Caso {
        const char* nombre;
        std::optional<QString> nombrada;  // ZELVANTO_CARPETA; none: not set
        QString entra;                    // the folder it returns and enters; empty: it throws
        QString dice;                     // what the error says
    };
    const Caso casos[] = {
        {"sin nombrar", std::nullopt, QDir::currentPath(), {}},
        {"una carpeta", buena, buena, {}},
        {"falta", carpeta_.ruta(QStringLiteral("no-existe")), {}, QStringLiteral("(ZELVANTO_CARPETA) no existe.")},
        {"un archivo", carpeta_.ruta(QStringLiteral("un-archivo")), {}, QStringLiteral("no es una carpeta.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir::setCurrent(antes_);
        if (c.nombrada) {
            // In the system's own encoding, as a service's settings give it (Windows' is not UTF-8).
            qputenv("ZELVANTO_CARPETA", c.nombrada->toLocal8Bit());
        } else {
            qunsetenv("ZELVANTO_CARPETA");
        }
        for (const UsoCarpeta uso : {UsoCarpeta::Lee, UsoCarpeta::Escribe}) {
            if (c.entra.isEmpty()) {
                try {
                    (void)EntraEnCarpetaDeTrabajo(uso);
                    ADD_FAILURE() << "no error";
                } catch (const Error& e) {
                    EXPECT_TRUE(e.texto().endsWith(c.dice)) << e.texto().toStdString();
                }
                EXPECT_EQ(QDir::currentPath(), antes_);
            } else {
                EXPECT_EQ(QDir(EntraEnCarpetaDeTrabajo(uso)).canonicalPath(), c.entra);
                EXPECT_EQ(QDir::current().canonicalPath(), c.entra);
            }
        }
    }
}
