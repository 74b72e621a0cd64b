// Every input kept for the fuzz targets (the seeds under fuzz/corpus and what the fuzzers found,
// under fuzz/regresiones) goes through its reader again: none may crash or break an invariant.

#include "Objetivos.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto::fuzz;

TEST(RegresionesFuzz, CadaEntradaGuardadaPasaPorSuLector)
{
    const QDir raiz(QStringLiteral(ZELVANTO_FUZZ_DIR));
    for (const ObjetivoConNombre& o : kObjetivos) {
        int entradas = 0;
        for (const char* grupo : {"corpus", "regresiones"}) {
            const QDir dir(raiz.filePath(QString::fromLatin1(grupo) + u'/' + QString::fromLatin1(o.nombre)));
            for (const QString& nombre : dir.entryList(QDir::Files)) {
                QFile f(dir.filePath(nombre));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
                const QByteArray datos = f.readAll();
                SCOPED_TRACE(f.fileName().toStdString());
                EXPECT_EQ(
                    o.objetivo(reinterpret_cast<const uint8_t*>(datos.constData()), static_cast<size_t>(datos.size())),
                    0);
                ++entradas;
            }
        }
        EXPECT_GT(entradas, 0) << "no kept input for the target " << o.nombre;
    }
}
