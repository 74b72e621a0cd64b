#include "app/Orquestador.h"
#include "config/AjustesGuardados.h"
#include "config/ArchivoBasculas.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "dispatch/VistaPrevia.h"
#include "estado/AlmacenLocal.h"
#include "estado/HistorialCiclos.h"
#include "estado/PedidosEnvio.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "fixtures/Demo.h"
#include "notify/Bitacora.h"
#include "notify/EnviadorCorreo.h"
#include "platform/CerrojoArchivo.h"
#include "support/Archivos.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Espera.h"
#include "support/Grabadores.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Stands for the scale library: leaves a chosen results file.
class BasculaFalsa : public BibliotecaBascula {
public:
    QString DataSend2() override
    {
        ++llamadas;
        articulosVistos = QFile::exists(articulos) ? QFile(articulos).size() : -1;
        lineasVistas = QString::fromLatin1(QFile::exists(articulos) ? Contenido(articulos) : QByteArray())
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (resultado) {
            QFile f(QStringLiteral("dibalscopResults.Txt"));
            f.open(QIODevice::WriteOnly);
            f.write(*resultado);
        }
        return {};
    }
    std::optional<QByteArray> resultado = QByteArray("OK\r\n");
    QString articulos;
    qint64 articulosVistos = -1;
    QStringList lineasVistas;
    int llamadas = 0;
};

class CorreoFalso : public EnviadorCorreo {
public:
    SalidaCorreo EnviaEmail() override
    {
        ++llamadas;
        if (!error.isEmpty()) {
            throw std::runtime_error(error.toStdString());
        }
        return salida;
    }
    SalidaCorreo salida = SalidaCorreo::Conecto;
    QString error;
    int llamadas = 0;
};

// Boxes as shown, each with how many times the library had been called by then.
class MensajesConMomento : public MensajesGrabados {
public:
    explicit MensajesConMomento(const BasculaFalsa& bascula) : bascula_(bascula) {}
    int Mensaje(const QString& texto, const QString& titulo, Icono icono) override
    {
        llamadasAlMostrar.push_back(bascula_.llamadas);
        return MensajesGrabados::Mensaje(texto, titulo, icono);
    }
    std::vector<int> llamadasAlMostrar;

private:
    const BasculaFalsa& bascula_;
};

class CicloEnvioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpcionesDemo o;
        o.raiz = carpeta_.ruta(QStringLiteral("raiz"));
        o.trabajo = carpeta_.ruta(QStringLiteral("trabajo"));
        o.comun = carpeta_.ruta(QStringLiteral("comun"));
        o.clave = carpeta_.ruta(QStringLiteral("Zelvanto.key"));
        o.config = {{QStringLiteral("Lista Precio"), QStringLiteral("42")}};
        o.zelvanto = {{QStringLiteral("UsarClasificadores"), QStringLiteral("N")},
                      {QStringLiteral("FechaCadGlobal"), QStringLiteral("15")}};
        empresa_ = PreparaDemo(o);
        en_ = std::make_unique<EnCarpeta>(o.trabajo);
        equipo_ = std::make_unique<AjustesEquipo>(EquipoDePrueba(o.raiz, o.comun, o.clave));
        // The page and the session as the program loads them; the cycle under test is this test's own.
        orquestador_ = std::make_unique<Orquestador>(
            Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString()});
        ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista);
        // One scale, as a shop's list names it: what the record's scales are counted by.
        EscribeArchivoBasculas(kArchivoBasculas, {FilaBascula{1, 1, QStringLiteral("127.0.0.1"), 3000, 0}}, false,
                               CodigoDePrueba());
        bascula_.articulos = rutas_.zelvanto(QStringLiteral("dibalscopItems2.Txt"));
        ciclo_ = std::make_unique<CicloEnvio>(sesion().conexiones, bitacora_, log_, mensajes_, correo_, bascula_,
                                              orquestador_->almacen(), rutas_, formatos_,
                                              [] { return QDate(2026, 3, 1).startOfDay(); });
    }

    QStringList articulos() const
    {
        QString texto = QString::fromLatin1(Contenido(rutas_.zelvanto(QStringLiteral("dibalscopItems2.Txt"))));
        QStringList l = texto.split(QStringLiteral("\r\n"));
        l.removeAll(QString());
        return l;
    }
    QString logArchivo() const { return QString::fromLatin1(Contenido(bitacora_.archivoLog())); }
    QString valor(const QString& sql) const { return ValorDe(empresa_, sql); }
    // What the page holds now, as a cycle takes it.
    AjustesEnvio ajustes() const { return AjustesEnvioDe(orquestador_->pagina()); }
    PaginaConfiguracion& pagina() { return orquestador_->pagina(); }
    // The page's settings stored in the tree, as a save leaves them: what the orchestrator's cycles read.
    void guardaAjustes() { GuardaAjustesGuardados(sesion().registro, pagina().guardados, CarpetaArbol::Zelvanto); }
    SesionEmpresa& sesion() { return orquestador_->sesion(); }

    CarpetaPrueba carpeta_;
    QString empresa_;
    RutasDravonquil rutas_{carpeta_.ruta(QStringLiteral("raiz"))};
    FormatosRegionales formatos_;
    LogPantallaGrabado log_;
    Bitacora bitacora_{rutas_, formatos_, CodigoDePrueba()};
    BasculaFalsa bascula_;
    MensajesConMomento mensajes_{bascula_};
    CorreoFalso correo_;
    VentanaPrincipalGrabada ventana_;
    std::unique_ptr<EnCarpeta> en_;
    std::unique_ptr<AjustesEquipo> equipo_;
    std::unique_ptr<Orquestador> orquestador_;
    std::unique_ptr<CicloEnvio> ciclo_;
};

}  // namespace

TEST_F(CicloEnvioTest, CamposLibres)
{
    log_.lineas = {QStringLiteral("del ciclo anterior")};
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    EXPECT_TRUE(mensajes_.mostrados.empty());
    const QStringList esperado = {
        QStringLiteral("Iniciando."),
        QStringLiteral("Leyendo artículos."),
        QStringLiteral("No fue posible generar el cambio de precio de los articulos por ROL de báscula duplicado en el "
                       "artículo Pechuga"),
    };
    ASSERT_GE(log_.lineas.size(), 5);
    EXPECT_EQ(log_.lineas.mid(0, 3), esperado);
    EXPECT_EQ(log_.lineas.mid(log_.lineas.size() - 2),
              (QStringList{QStringLiteral("Enviando artículos."), QStringLiteral("Terminado.")}));
    EXPECT_TRUE(
        log_.lineas.contains(QStringLiteral("El artículo Báscula Añeja no cuenta con una clave asignada en el rol "
                                            "Clave bascula")));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("El artículo Pan dulce con la clave: ABCDEF")));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("El artículo Chorizo con la clave: 123456")));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("El artículo Tocino con la clave: 12A")));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("El artículo Mortadela con la clave:  123")));
    EXPECT_EQ(log_.lineas.count(QStringLiteral(
                  "No fue posible generar el cambio de precio de los articulos por la clave alfanumérica.")),
              2);
    EXPECT_EQ(correo_.llamadas, 1);
    EXPECT_EQ(bascula_.llamadas, 1);

    const QStringList items = articulos();
    QStringList claves;
    QStringList teclas;
    for (const QString& l : items) {
        claves.append(l.section(u'|', 1, 1));
        if (l.section(u'|', 1, 1) == QStringLiteral("00007") || l.section(u'|', 1, 1) == QStringLiteral("00123") ||
            l.section(u'|', 1, 1) == QStringLiteral("12345")) {
            teclas.append(l.section(u'|', 2, 2));
        }
    }
    claves.sort();
    EXPECT_EQ(claves, (QStringList{QStringLiteral("00007"), QStringLiteral("00008"), QStringLiteral("00012"),
                                   QStringLiteral("00033"), QStringLiteral("00123"), QStringLiteral("12345")}));
    teclas.sort();
    // Three articles share quick key 5: the first keeps it, the other two go out with 0...
    EXPECT_EQ(teclas, (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("5")}));
    // ...and have it cleared in the database.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE ARTICULO_ID IN (101, 102, 103) AND "
                                   "TECLA_RAPIDA = 0")),
              QStringLiteral("2"));
    for (const QString& l : items) {
        if (l.section(u'|', 1, 1) == QStringLiteral("00033")) {  // null shelf life, weighing and quick key
            EXPECT_EQ(l, QStringLiteral("M|00033|0|55.5|Longaniza|Longaniza|0|1|0|0|0|55.5|09/03/2026|09/03/2026|200|"
                                        "AACCCCCCEEEEEE"));
        }
        if (l.section(u'|', 1, 1) == QStringLiteral("12345")) {
            EXPECT_EQ(l.section(u'|', 4, 4), QStringLiteral("Salchicha Añeja ahu"));
            EXPECT_EQ(l.section(u'|', 6, 6), QStringLiteral("1"));
        }
    }
    const QByteArray errores = Contenido(rutas_.zelvanto(QStringLiteral("ARTALFA.Txt")));
    EXPECT_EQ(errores.count("\r\n"), 5);
    EXPECT_TRUE(
        errores.contains(",B\xE1scula A\xF1"
                         "eja,1,99.99,7,0,1\r\n"));
    EXPECT_TRUE(errores.contains("12A,Tocino,1,75.25,5,0,1\r\n"));
    EXPECT_FALSE(errores.contains("Pechuga"));
    EXPECT_TRUE(logArchivo().contains(QStringLiteral("  Error por rol duplicado en el artículo Pechuga\r\n")));
    EXPECT_TRUE(
        logArchivo().contains(QStringLiteral("  Error por clave mayor a 5 digitos en el artículo Chorizo\r\n")));
    EXPECT_FALSE(ciclo_->tVentaHabilitado());
}

TEST_F(CicloEnvioTest, Clasificadores)
{
    pagina().guardados.usarClasificadores = true;
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    QMap<QString, QString> porClave;
    for (const QString& l : articulos()) {
        porClave.insert(l.section(u'|', 1, 1), l);
    }
    EXPECT_EQ(porClave.keys(),
              (QStringList{QStringLiteral("00007"), QStringLiteral("00008"), QStringLiteral("00012"),
                           QStringLiteral("00033"), QStringLiteral("00123"), QStringLiteral("12345")}));
    EXPECT_EQ(porClave[QStringLiteral("00007")].section(u'|', 12, 12), QStringLiteral("13/03/2026"));  // classifier: 12
    EXPECT_EQ(porClave[QStringLiteral("12345")].section(u'|', 12, 12), QStringLiteral("31/03/2026"));  // classifier: 30
    EXPECT_EQ(porClave[QStringLiteral("00123")].section(u'|', 12, 12), QStringLiteral("16/03/2026"));  // the box: 15
    EXPECT_EQ(porClave[QStringLiteral("00007")].section(u'|', 6, 6), QStringLiteral("0"));             // Pesado
    EXPECT_EQ(porClave[QStringLiteral("00008")].section(u'|', 6, 6), QStringLiteral("1"));             // Pieza
    for (const QString& l : porClave) {
        EXPECT_EQ(l.section(u'|', 2, 2), QStringLiteral("0"));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE TECLA_RAPIDA = 0")),
              QStringLiteral("1"));
    // A weighed article rejected in this mode carries weight code 2.
    EXPECT_TRUE(Contenido(rutas_.zelvanto(QStringLiteral("ARTALFA.Txt"))).contains("12A,Tocino,2,75.25,,0,2\r\n"));
}

TEST_F(CicloEnvioTest, SinListaNoHaceNada)
{
    pagina().guardados.listaPrecio.clear();
    log_.lineas = {QStringLiteral("anterior")};
    ciclo_->arma();
    ciclo_->tick(ajustes());
    EXPECT_TRUE(log_.lineas.isEmpty());
    EXPECT_EQ(bascula_.llamadas, 0);
    EXPECT_FALSE(ciclo_->tVentaHabilitado());
    EXPECT_FALSE(QFile::exists(rutas_.zelvanto(QStringLiteral("dibalscopItems2.Txt"))));
}

TEST_F(CicloEnvioTest, SinArticulos)
{
    EjecutaScript(empresa_, QStringLiteral("INSERT INTO PRECIOS_EMPRESA VALUES (44, 'Vacía');"));
    pagina().listas.idsPrecio.append(QStringLiteral("44"));
    pagina().guardados.listaPrecio = QStringLiteral("44");
    QFile(QStringLiteral("dibalscopResults.Txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::SinArticulos);
    EXPECT_EQ(log_.lineas.last(), QStringLiteral("No se encontraron artículos para enviar a la(s) báscula(s)"));
    EXPECT_EQ(log_.lineas.size(), 4);  // "Iniciando.", "Leyendo artículos.", the duplicate, this
    EXPECT_TRUE(
        logArchivo().endsWith(QStringLiteral("  No se encontraron artículos para enviar a la(s) báscula(s)\r\n")));
    EXPECT_EQ(bascula_.llamadas, 0);
    EXPECT_FALSE(QFile::exists(rutas_.zelvanto(QStringLiteral("dibalscopItems2.Txt"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("dibalscopResults.Txt")));
}

TEST_F(CicloEnvioTest, TodoRechazadoEscribeVacioYLlamaALaLibreria)
{
    pagina().guardados.rolClave = QStringLiteral("17");  // keys "P-101"...: all alphanumeric
    bascula_.resultado = QByteArray();
    correo_.salida = SalidaCorreo::SinConexion;
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::ErrorBascula);
    EXPECT_EQ(bascula_.llamadas, 1);
    EXPECT_EQ(bascula_.articulosVistos, 0);
    EXPECT_EQ(correo_.llamadas, 1);
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Error al enviar por correo archivo de artículos.")));
    EXPECT_TRUE(
        logArchivo().contains(QStringLiteral("Error al enviar por correo archivo de artículos con error en clave.")));
    EXPECT_EQ(log_.lineas.last(), QStringLiteral("Error al enviar artículos, No hay artículos para enviar."));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(
        mensajes_.mostrados[0].texto,
        QStringLiteral("Error al enviar artículos, No se encuentra el archivo \"dibalscopItems2.Txt\" dentro de la "
                       "ruta \"") +
            rutas_.raiz() +
            QStringLiteral("/Zelvanto/\",Esto se debe a que no hay artículos para enviar o su ejecutable no se "
                           "encuentra dentro de la ruta establecida."));
}

TEST_F(CicloEnvioTest, SinCarpetaDeIntercambioFallaTrasConfirmarLasTeclas)
{
    QDir(rutas_.zelvanto()).removeRecursively();
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Fallo);
    EXPECT_EQ(bascula_.llamadas, 0);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_TRUE(mensajes_.mostrados[0].texto.startsWith(
        QStringLiteral("Error al guardar el archivo,vuelva a cambiar el precio del artículo: Error de E/S")))
        << mensajes_.mostrados[0].texto.toStdString();
    EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_NE(log_.lineas.last(), QStringLiteral("Enviando artículos."));
    EXPECT_FALSE(sesion().conexiones.TranUPD.activa());
    // The quick-key resets made before the failure stay committed.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE ARTICULO_ID IN (101, 102, 103) AND "
                                   "TECLA_RAPIDA = 0")),
              QStringLiteral("2"));
}

TEST_F(CicloEnvioTest, ParametroQueNoEsEnteroVaAlCaminoDeFallo)
{
    pagina().guardados.rolClave.clear();
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Fallo);
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto,
              QStringLiteral("Error al guardar el archivo,vuelva a cambiar el precio del artículo: '' no es un valor "
                             "entero válido"));
    EXPECT_EQ(bascula_.llamadas, 0);
}

TEST_F(CicloEnvioTest, CaducidadFueraDeLasFechasVaAlCaminoDeFallo)
{
    pagina().guardados.usarClasificadores = true;
    const std::function<void()> casos[] = {
        // A classifier value past any date...
        [this] {
            EjecutaScript(empresa_, QStringLiteral("UPDATE CLASIFICADORES_CAT_VALORES SET VALOR = '3000000000' "
                                                   "WHERE VALOR = '12';"));
        },
        // ...and a general shelf life past any date, for the articles without one.
        [this] { pagina().guardados.fechaCadGlobal = QStringLiteral("99999999999"); },
    };
    for (const auto& prepara : casos) {
        EjecutaScript(empresa_, QStringLiteral("UPDATE CLASIFICADORES_CAT_VALORES SET VALOR = '12' WHERE VALOR = "
                                               "'3000000000';"));
        pagina().guardados.fechaCadGlobal = QStringLiteral("15");
        ASSERT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
        const int llamadas = bascula_.llamadas;
        mensajes_.mostrados.clear();
        prepara();
        EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Fallo);
        ASSERT_EQ(mensajes_.mostrados.size(), 1U);
        EXPECT_TRUE(mensajes_.mostrados[0].texto.endsWith(QStringLiteral("días de caducidad no dan una fecha válida")))
            << mensajes_.mostrados[0].texto.toStdString();
        EXPECT_EQ(bascula_.llamadas, llamadas);
    }
}

TEST_F(CicloEnvioTest, UnCicloQueFallaNoDejaElRegistroAMedias)
{
    AjustesEnvio a = ajustes();
    a.soloCambios = true;
    a.empresa = empresa_;
    a.clasificadores = true;
    // Fails among the rows, after the record's lines began and a repeated quick key was cleared.
    a.fechaCadGlobal = QStringLiteral("99999999999");
    EXPECT_EQ(ciclo_->corre(a), FinCiclo::Fallo);
    a.fechaCadGlobal = QStringLiteral("15");
    EXPECT_EQ(ciclo_->corre(a), FinCiclo::Terminado);
    EXPECT_FALSE(logArchivo().contains(QStringLiteral("No se pudo"))) << logArchivo().toStdString();
    const std::vector<CicloRegistrado> ciclos = HistorialCiclos(orquestador_->almacen()).ciclos(QDateTime());
    ASSERT_EQ(ciclos.size(), 2U);
    EXPECT_EQ(ciclos[0].fin, FinCiclo::Fallo);
    EXPECT_EQ(ciclos[1].fin, FinCiclo::Terminado);
    // The record holds what went, and the scales' state was kept: nothing to send again.
    EXPECT_EQ(RegistroEnvios(orquestador_->almacen()).lineasConfirmadas().size(), articulos().size());
    EXPECT_EQ(ciclo_->corre(a), FinCiclo::SinCambios);
    EXPECT_EQ(HistorialCiclos(orquestador_->almacen()).ciclos(QDateTime()).size(), 3U);
}

TEST_F(CicloEnvioTest, ElCicloTomaLoGuardadoNoLoQueSeEstaEditando)
{
    pagina().guardados.usarClasificadores = true;
    ASSERT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    const QStringList guardado = articulos();
    // A clerk in edit mode picks another price list and key role, and types a shelf life that gives
    // no date, without saving; a price change arrives meanwhile.
    pagina().editados.lista = static_cast<int>(pagina().listas.idsPrecio.indexOf(QStringLiteral("43")));
    ASSERT_GE(pagina().editados.lista, 0);
    pagina().editados.ajustes.rolClave = QStringLiteral("17");
    pagina().editados.ajustes.fechaCadGlobal = QStringLiteral("99999999999");
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    EXPECT_EQ(articulos(), guardado);
}

TEST_F(CicloEnvioTest, ResultadosDeLaLibreria)
{
    struct Caso {
        std::optional<QByteArray> archivo;
        FinCiclo fin;
        QString caja;
        QString linea;
    };
    const QString ip = QStringLiteral(
        "Error al enviar artículos, no se pudo establecer conexion con la(s) báscula(s) con la(s) siguiente(s) "
        "dirección(es) IP:  ");
    const QString ipCaja = QStringLiteral(
        "Error al enviar artículos, no se pudo establecer conexion con la(s) básculas con la(s) siguiente(s) "
        "dirección(es) IP:  ");
    const QString falta = QStringLiteral(
        "Error al leer el archivo de resultados \"dibalscopResults.Txt\", no se encuentra en la ruta del programa.");
    const QString commL =
        QStringLiteral("Error al enviar artículos, la libreria commL.dll no se encuentra en la ruta del programa. ");
    const QString lista = QStringLiteral(
        "Error al enviar artículos, la lista de básculas no se pudo usar: No se pudo leer dibalscopScales.ini: "
        "Permission denied");
    const Caso casos[] = {
        {QByteArray("OK\r\nlo que sea\r\n"), FinCiclo::Terminado, {}, QStringLiteral("Terminado.")},
        {QByteArray("OK"), FinCiclo::Terminado, {}, QStringLiteral("Terminado.")},
        {std::nullopt, FinCiclo::ErrorBascula, falta + u' ', falta},
        {QByteArray("No commL.dll\r\n"), FinCiclo::ErrorBascula, commL, commL},
        {QByteArray("OK \r\n"), FinCiclo::ErrorBascula, ipCaja + QStringLiteral("OK "), ip + QStringLiteral("OK ")},
        {QByteArray("ok\r\n"), FinCiclo::ErrorBascula, ipCaja + QStringLiteral("ok"), ip + QStringLiteral("ok")},
        {QByteArray("No se pudo leer dibalscopScales.ini: Permission denied\r\n"), FinCiclo::ErrorBascula, lista,
         lista},
        {QByteArray("127.0.0.1:3101, 127.0.0.1:3102\r\n"), FinCiclo::ErrorBascula,
         ipCaja + QStringLiteral("127.0.0.1:3101, 127.0.0.1:3102"),
         ip + QStringLiteral("127.0.0.1:3101, 127.0.0.1:3102")},
    };
    for (const Caso& c : casos) {
        mensajes_.mostrados.clear();
        bascula_.resultado = c.archivo;
        EXPECT_EQ(ciclo_->corre(ajustes()), c.fin);
        EXPECT_EQ(log_.lineas.last(), c.linea);
        if (c.caja.isEmpty()) {
            EXPECT_TRUE(mensajes_.mostrados.empty());
        } else {
            ASSERT_EQ(mensajes_.mostrados.size(), 1U);
            EXPECT_EQ(mensajes_.mostrados[0].texto, c.caja);
            EXPECT_TRUE(logArchivo().endsWith(QStringLiteral("  ") + c.linea + QStringLiteral("\r\n")));
        }
    }
}

TEST_F(CicloEnvioTest, UnCicloPorArmadoYNuncaUnoDentroDeOtro)
{
    bascula_.resultado = QByteArray("No commL.dll\r\n");  // a box opens in every cycle
    struct ArmaEnLaCaja : Mensajes {
        CicloEnvio* ciclo = nullptr;
        AjustesEnvio ajustes;
        int cajas = 0;
        int Mensaje(const QString&, const QString&, Icono) override
        {
            // Two price-change events while the box's loop runs.
            if (++cajas == 1) {
                ciclo->arma();
                ciclo->tick(ajustes);
                ciclo->arma();
                ciclo->tick(ajustes);
            }
            return kAceptar;
        }
    } caja;
    CicloEnvio ciclo(sesion().conexiones, bitacora_, log_, caja, correo_, bascula_, orquestador_->almacen(), rutas_,
                     formatos_);
    caja.ciclo = &ciclo;
    caja.ajustes = ajustes();
    ciclo.arma();
    ciclo.arma();
    ciclo.tick(ajustes());
    EXPECT_EQ(bascula_.llamadas, 1);
    EXPECT_TRUE(ciclo.tVentaHabilitado());
    ciclo.tick(ajustes());
    EXPECT_EQ(bascula_.llamadas, 2);
    EXPECT_FALSE(ciclo.tVentaHabilitado());
    ciclo.tick(ajustes());
    EXPECT_EQ(bascula_.llamadas, 2);
}

// The e-mail and the log only report: neither keeps the prices from the scales. What they could
// not do is said once the library has been called, and a log that stays unwritable is said once.
TEST_F(CicloEnvioTest, NiElCorreoNiElLogDetienenLosPrecios)
{
    const QString errorCorreo = QStringLiteral("Error al crear archivo PDF:\rNo hay destinatarios para el correo");
    correo_.error = errorCorreo;
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    EXPECT_EQ(bascula_.llamadas, 1);
    EXPECT_EQ(log_.lineas.last(), QStringLiteral("Terminado."));
    EXPECT_TRUE(log_.lineas.contains(QStringLiteral("Error al enviar por correo archivo de artículos.")));
    EXPECT_TRUE(
        logArchivo().contains(QStringLiteral("Error al enviar por correo archivo de artículos con error en clave.")));
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto, errorCorreo);
    EXPECT_EQ(mensajes_.llamadasAlMostrar, std::vector<int>{1});

    // A link where the log file should be is refused: the log cannot be written.
    correo_.error.clear();
    mensajes_.mostrados.clear();
    mensajes_.llamadasAlMostrar.clear();
    const QString log = bitacora_.archivoLog();
    const QString victima = carpeta_.ruta(QStringLiteral("victima"));
    ASSERT_TRUE(EscribeArchivo(victima, "intacta"));
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QFile::link(victima, log));
    for (int ciclo = 2; ciclo <= 3; ++ciclo) {
        SCOPED_TRACE(ciclo);
        EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
        EXPECT_EQ(bascula_.llamadas, ciclo);
        EXPECT_EQ(log_.lineas.last(), QStringLiteral("Terminado."));
    }
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_TRUE(mensajes_.mostrados[0].texto.startsWith(QStringLiteral("No se pudo escribir en el log: Error de E/S")))
        << mensajes_.mostrados[0].texto.toStdString();
    EXPECT_EQ(mensajes_.llamadasAlMostrar, std::vector<int>{2});
    EXPECT_EQ(Contenido(victima), "intacta");

    // Writable again: its lines come back, and a later failure is said again.
    ASSERT_TRUE(QFile::remove(log));
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    EXPECT_TRUE(logArchivo().contains(QStringLiteral("Error por la clave alfanumérica")));
    EXPECT_EQ(mensajes_.mostrados.size(), 1U);
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QFile::link(victima, log));
    EXPECT_EQ(ciclo_->corre(ajustes()), FinCiclo::Terminado);
    EXPECT_EQ(mensajes_.mostrados.size(), 2U);
}

namespace {

// Sending only changes: what the cycle sends, as the library saw it, and what it said.
struct Envio {
    FinCiclo fin;
    int llamadas;
    QStringList lineas;
    QStringList log;
};

}  // namespace

TEST_F(CicloEnvioTest, SoloCambiosEnviaLoQueDifiereDeLoQueLasBasculasConfirmaron)
{
    AjustesEnvio a = ajustes();
    a.soloCambios = true;
    a.empresa = empresa_;
    const auto ciclo = [&](bool completo) {
        a.completo = completo;
        const int antes = bascula_.llamadas;
        bascula_.lineasVistas.clear();
        const FinCiclo fin = ciclo_->corre(a);
        return Envio{fin, bascula_.llamadas - antes, bascula_.lineasVistas, log_.lineas};
    };
    const auto precio = [&](const char* nombre, const char* nuevo) {
        CambiaPrecio(empresa_, QString::fromLatin1(nombre), QString::fromLatin1(nuevo));
    };

    // Nothing on record yet: everything goes, with the lines of a full cycle.
    const Envio primero = ciclo(false);
    EXPECT_EQ(primero.fin, FinCiclo::Terminado);
    EXPECT_EQ(primero.lineas.size(), 6);
    EXPECT_TRUE(primero.log.contains(QStringLiteral("Enviando artículos.")));

    // Nothing changed: the library is not called, and the refused keys are reported as always.
    const Envio igual = ciclo(false);
    EXPECT_EQ(igual.fin, FinCiclo::SinCambios);
    EXPECT_EQ(igual.llamadas, 0);
    EXPECT_EQ(igual.log.last(), QStringLiteral("Sin cambios de precio: no hay nada que enviar a las básculas."));
    EXPECT_TRUE(igual.log.contains(QStringLiteral("El artículo Tocino con la clave: 12A")));
    // The same list of refused keys is not mailed again.
    EXPECT_EQ(correo_.llamadas, 1);

    // "Borrar y reinsertar" switched on: a change of the settings the record was made with, so
    // everything goes, each line "A".
    a.aplicar = true;
    EXPECT_EQ(ciclo(false).lineas.filter(QStringLiteral("A|")).size(), 6);
    // One price changed: only its line goes, as "M" even with "Borrar y reinsertar" on.
    precio("Longaniza", "60");
    const Envio uno = ciclo(false);
    EXPECT_EQ(uno.fin, FinCiclo::Terminado);
    EXPECT_EQ(uno.lineas, QStringList{QStringLiteral("M|00033|0|60|Longaniza|Longaniza|0|1|0|0|0|60|09/03/2026|"
                                                     "09/03/2026|200|AACCCCCCEEEEEE")});
    EXPECT_TRUE(uno.log.contains(QStringLiteral("Enviando 1 de 6 artículos (solo cambios).")));
    EXPECT_EQ(uno.log.last(), QStringLiteral("Terminado."));
    // Confirmed, it does not go again.
    EXPECT_EQ(ciclo(false).fin, FinCiclo::SinCambios);

    // A scale missed the send: the next one cannot trust the record and sends everything.
    precio("Longaniza", "61");
    bascula_.resultado = QByteArray("127.0.0.1:9\r\n");
    EXPECT_EQ(ciclo(false).lineas.size(), 1);
    bascula_.resultado = QByteArray("OK\r\n");
    EXPECT_EQ(ciclo(false).lineas.size(), 6);
    EXPECT_EQ(ciclo(false).fin, FinCiclo::SinCambios);

    // Asked for everything, another company or another price list: everything goes.
    EXPECT_EQ(ciclo(true).lineas.size(), 6);
    a.empresa = QStringLiteral("otra.fdb");
    EXPECT_EQ(ciclo(false).lineas.size(), 6);
    a.empresa = empresa_;
    EXPECT_EQ(ciclo(false).lineas.size(), 6);  // the record now was the other company's
    EXPECT_EQ(ciclo(false).fin, FinCiclo::SinCambios);

    // The same page with the switch off: every cycle is the full one, and the record is left alone.
    a.soloCambios = false;
    EXPECT_EQ(ciclo(false).lineas.size(), 6);
}

TEST_F(CicloEnvioTest, UnRegistroLocalQueNoSeAbreNoDetieneElCicloYSeDiceUnaVez)
{
    // The store cannot be opened (a folder in its place); the scale list names one scale.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("otra/ZelvantoEstado.db")));
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("otra")));
    EscribeArchivoBasculas(kArchivoBasculas, {FilaBascula{1, 1, QStringLiteral("127.0.0.1"), 3000, 0}}, false,
                           CodigoDePrueba());
    AlmacenLocal almacen(kArchivoEstado);
    CicloEnvio otro(sesion().conexiones, bitacora_, log_, mensajes_, correo_, bascula_, almacen, rutas_, formatos_);
    const int llamadas = bascula_.llamadas;
    // The record is the first use of the store to fail: said once, and no other failure of the same
    // store after it (the scales' state, the history).
    const QString dicho = QStringLiteral("No se pudo usar el registro de envíos, se envían todos los artículos: ");
    const auto dichas = [&] {
        return std::count_if(log_.lineas.cbegin(), log_.lineas.cend(),
                             [&](const QString& l) { return l.startsWith(QStringLiteral("No se pudo")); });
    };
    EXPECT_EQ(otro.corre(ajustes()), FinCiclo::Terminado);
    EXPECT_EQ(dichas(), 1) << log_.lineas.join(u'\n').toStdString();
    EXPECT_EQ(log_.lineas.last(), QStringLiteral("Terminado."));
    EXPECT_EQ(otro.corre(ajustes()), FinCiclo::Terminado);
    EXPECT_EQ(dichas(), 0);  // said once
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("..")));
    EXPECT_EQ(bascula_.llamadas, llamadas + 2);  // the prices went both times
    EXPECT_EQ(logArchivo().count(dicho), 1);
}

TEST_F(CicloEnvioTest, UnRegistroQueNoSirveSeApartaOSeDiceYSeEnviaTodo)
{
    AjustesEnvio a = ajustes();
    a.soloCambios = true;
    a.empresa = empresa_;
    // A damaged file is set aside and a new record begun: one full send, said nowhere.
    {
        QFile basura(QStringLiteral("ZelvantoEstado.db"));
        ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
        basura.write(QByteArray(8192, 'x'));
    }
    EXPECT_EQ(ciclo_->corre(a), FinCiclo::Terminado);
    EXPECT_EQ(bascula_.lineasVistas.size(), 6);
    EXPECT_TRUE(QFile::exists(QStringLiteral("ZelvantoEstado.db.danado")));
    EXPECT_EQ(ciclo_->corre(a), FinCiclo::SinCambios);

    // A record that cannot be opened at all (a folder in its place): everything goes, and the
    // on-screen log and the log file say why.
    AlmacenLocal almacen(kArchivoEstado);
    CicloEnvio otro(sesion().conexiones, bitacora_, log_, mensajes_, correo_, bascula_, almacen, rutas_, formatos_);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("otra/ZelvantoEstado.db")));
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("otra")));
    bascula_.lineasVistas.clear();
    EXPECT_EQ(otro.corre(a), FinCiclo::Terminado);
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("..")));
    EXPECT_EQ(bascula_.lineasVistas.size(), 6);
    const QString dicho = QStringLiteral("No se pudo usar el registro de envíos, se envían todos los artículos: ");
    EXPECT_TRUE(std::any_of(log_.lineas.cbegin(), log_.lineas.cend(), [&](const QString& l) {
        return l.startsWith(dicho);
    })) << log_.lineas.join(u'\n').toStdString();
    EXPECT_TRUE(logArchivo().contains(dicho));
}

namespace {

// The orchestrator's timer runs the cycles: an application object for its events.
class OrquestadorEnvioTest : protected ConAplicacion<QCoreApplication>, public CicloEnvioTest {
protected:
    // How many lines the cycle that a trigger starts handed the library (none: it was not called);
    // nullopt when no cycle ended within the time given.
    std::optional<qsizetype> lineas(const std::function<void()>& disparo, int plazoMs = 10000)
    {
        int ciclos = 0;
        const QMetaObject::Connection c =
            QObject::connect(orquestador_.get(), &Orquestador::cicloTerminado, [&ciclos] { ++ciclos; });
        const int llamadas = bascula_.llamadas;
        disparo();
        const QDeadlineTimer plazo(plazoMs);
        while (ciclos == 0 && !plazo.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        QObject::disconnect(c);
        if (ciclos == 0) {
            return std::nullopt;
        }
        return bascula_.llamadas > llamadas ? bascula_.lineasVistas.size() : 0;
    }
};

}  // namespace

TEST_F(OrquestadorEnvioTest, TodoSeEnviaAlPedirloYAlArrancarOTrasRecuperarLaEscuchaSoloLoQueFalta)
{
    pagina().guardados.soloCambios = true;
    guardaAjustes();
    Orquestador& o = *orquestador_;
    const auto cambioDePrecio = [&] { Q_EMIT o.escucha().cambioDePrecio(); };

    EXPECT_EQ(lineas(cambioDePrecio), 6);  // nothing known yet of what the scales hold
    EXPECT_EQ(lineas(cambioDePrecio), 0);
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("70"));
    EXPECT_EQ(lineas(cambioDePrecio), 1);
    EXPECT_EQ(lineas([&] { o.pideEnvio(); }), 6);  // "Enviar precios"
    EXPECT_EQ(lineas(cambioDePrecio), 0);
    EXPECT_EQ(lineas([&] { Q_EMIT o.escucha().restablecida(); }), 0);  // the catch-up: what each lacks
    EXPECT_EQ(lineas([&] { o.enviaAhora(); }), 6);                     // zelvanto --enviar
    EXPECT_EQ(lineas(cambioDePrecio), 0);

    // The history holds each of those cycles, with what started it and what it did.
    struct Fila {
        OrigenCiclo origen;
        bool completo;
        qint64 enviados;
        FinCiclo fin;
        bool operator==(const Fila&) const = default;
    };
    std::vector<Fila> filas;
    for (const CicloRegistrado& c : HistorialCiclos(o.almacen()).ciclos(QDateTime::fromSecsSinceEpoch(0))) {
        filas.push_back({c.origen, c.completo, c.enviados, c.fin});
        EXPECT_EQ(c.leidos, 11);  // the demo's refused keys included
        EXPECT_EQ(c.rechazados, 5);
        EXPECT_EQ(c.correo, FinCorreo::SinCorreo);  // this shop has no e-mail configured
    }
    // ...and a shop without e-mail is not told its e-mail failed.
    EXPECT_FALSE(log_.lineas.join(u'\n').contains(QStringLiteral("correo"))) << log_.lineas.join(u'\n').toStdString();
    EXPECT_FALSE(logArchivo().contains(QStringLiteral("Error al enviar por correo")));
    const std::vector<Fila> esperadas{
        {OrigenCiclo::CambioPrecio, true, 6, FinCiclo::Terminado},
        {OrigenCiclo::CambioPrecio, false, 0, FinCiclo::SinCambios},
        {OrigenCiclo::CambioPrecio, false, 1, FinCiclo::Terminado},
        {OrigenCiclo::Boton, true, 6, FinCiclo::Terminado},
        {OrigenCiclo::CambioPrecio, false, 0, FinCiclo::SinCambios},
        {OrigenCiclo::Recuperacion, false, 0, FinCiclo::SinCambios},
        {OrigenCiclo::Orden, true, 6, FinCiclo::Terminado},
        {OrigenCiclo::CambioPrecio, false, 0, FinCiclo::SinCambios},
    };
    EXPECT_TRUE(filas == esperadas);

    // Started again on scales that hold everything: the start sends what they lack, nothing.
    orquestador_.reset();
    orquestador_ = std::make_unique<Orquestador>(
        Orquestador::Partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString()});
    ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista);
    pagina().guardados.soloCambios = true;
    guardaAjustes();
    EXPECT_EQ(lineas([&] { orquestador_->pideEnvio(OrigenCiclo::Inicio); }), 0);
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("71"));
    EXPECT_EQ(lineas([&] { Q_EMIT orquestador_->escucha().cambioDePrecio(); }), 1);
}

TEST_F(OrquestadorEnvioTest, ElEnvioCompletoDiarioLlegaALaHoraCuandoSoloSeEnvianCambios)
{
    QDateTime ahora(QDate(2026, 12, 15), QTime(2, 0));
    Orquestador::Partes partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString()};
    partes.ahora = [&ahora] { return ahora; };
    partes.revisionCompleto = std::chrono::milliseconds(10);
    orquestador_.reset();
    orquestador_ = std::make_unique<Orquestador>(std::move(partes));
    ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista);
    pagina().guardados.soloCambios = true;
    guardaAjustes();
    Orquestador& o = *orquestador_;
    o.activaEscucha();
    const auto cambioDePrecio = [&] { Q_EMIT o.escucha().cambioDePrecio(); };
    const auto reloj = [&](const QDateTime& cuando) { return [&ahora, cuando] { ahora = cuando; }; };
    constexpr int kNingunCiclo = 300;

    EXPECT_EQ(lineas(cambioDePrecio), 6);  // the start's
    EXPECT_EQ(lineas(cambioDePrecio), 0);
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 15), QTime(2, 59)}), kNingunCiclo), std::nullopt);
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 15), QTime(3, 0, 30)})), 6);  // the hour came: everything
    ASSERT_TRUE(HistorialCiclos(o.almacen()).ultimo().has_value());
    EXPECT_EQ(HistorialCiclos(o.almacen()).ultimo()->origen, OrigenCiclo::Diario);
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 15), QTime(9, 0)}), kNingunCiclo), std::nullopt);
    EXPECT_EQ(lineas(cambioDePrecio), 0);
    // The hour is one of the settings.
    pagina().guardados.envioCompletoHora = QStringLiteral("10:15");
    guardaAjustes();
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 15), QTime(10, 14)}), kNingunCiclo), std::nullopt);
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 15), QTime(10, 15)})), 6);
    // Every cycle sends everything when the switch is off: nothing to reconcile.
    pagina().guardados.soloCambios = false;
    guardaAjustes();
    EXPECT_EQ(lineas(reloj({QDate(2026, 12, 16), QTime(10, 16)}), kNingunCiclo), std::nullopt);
    o.detiene();
}

namespace {

// Every file under a folder with a digest of its bytes. The company databases are compared by their
// rows, since any transaction, a read-only one too, moves counters in a database file's header; and
// SQLite's "-shm" is the readers' shared memory, which every reader marks.
QMap<QString, QByteArray> Archivos(const QString& carpeta)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        if (ruta.endsWith(QStringLiteral(".fdb"), Qt::CaseInsensitive) || ruta.endsWith(QStringLiteral("-shm"))) {
            continue;
        }
        QFile f(ruta);
        r.insert(ruta, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                   : QByteArray("?"));
    }
    return r;
}

}  // namespace

TEST_F(CicloEnvioTest, LaVistaPreviaMuestraLoQueIriaYNoCambiaNada)
{
    pagina().guardados.soloCambios = true;
    guardaAjustes();
    const auto filas = [this]() -> QString {
        return valor(QStringLiteral("SELECT HASH(LIST(ARTICULO_ID || ':' || COALESCE(TECLA_RAPIDA, -1), ',')) FROM "
                                    "(SELECT ARTICULO_ID, TECLA_RAPIDA FROM LIBRES_ARTICULOS ORDER BY ARTICULO_ID)")) +
               u'/' +
               valor(QStringLiteral("SELECT HASH(LIST(ARTICULO_ID || ':' || PRECIO, ',')) FROM (SELECT ARTICULO_ID, "
                                    "PRECIO FROM PRECIOS_ARTICULOS ORDER BY ARTICULO_ID, PRECIO_EMPRESA_ID)"));
    };
    const auto previa = [&] {
        const QMap<QString, QByteArray> archivos = Archivos(carpeta_.ruta());
        const QString antes = filas();
        const int llamadas = bascula_.llamadas;
        const qsizetype lineas = log_.lineas.size();
        const std::size_t cajas = mensajes_.mostrados.size();
        VistaPrevia v = orquestador_->vistaPrevia();
        const QMap<QString, QByteArray> despues = Archivos(carpeta_.ruta());
        EXPECT_EQ(despues.keys(), archivos.keys());  // no exchange file, log, record...
        for (auto a = archivos.cbegin(); a != archivos.cend(); ++a) {
            EXPECT_EQ(despues.value(a.key()), a.value()) << a.key().toStdString();
        }
        EXPECT_EQ(filas(), antes);  // ...no quick key cleared, nothing written
        EXPECT_EQ(bascula_.llamadas, llamadas);
        EXPECT_EQ(log_.lineas.size(), lineas);
        EXPECT_EQ(mensajes_.mostrados.size(), cajas);
        return v;
    };

    // Nothing confirmed yet: every accepted article would go, and each refused one says why.
    const VistaPrevia primera = previa();
    EXPECT_FALSE(primera.confirmado);
    EXPECT_EQ(primera.leidos, 11);
    EXPECT_EQ(primera.aceptados, 6);
    EXPECT_EQ(primera.nuevos.size(), 6U);
    QStringList motivos;
    for (const RechazoPrevisto& r : primera.rechazados) {
        motivos.append(r.motivo);
    }
    motivos.removeDuplicates();
    motivos.sort();
    EXPECT_EQ(motivos, (QStringList{QStringLiteral("clave alfanumérica"), QStringLiteral("clave mayor a 5 dígitos"),
                                    QStringLiteral("no tiene clave en el rol Clave bascula")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LIBRES_ARTICULOS WHERE TECLA_RAPIDA = 5")),
              QStringLiteral("3"));

    // After a confirmed send, one price changes: that article alone, its old and new price.
    ASSERT_EQ(orquestador_->enviaAhora(), FinCiclo::Terminado);
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("70"));
    const VistaPrevia segunda = previa();
    EXPECT_TRUE(segunda.confirmado);
    EXPECT_TRUE(segunda.nuevos.empty());
    ASSERT_EQ(segunda.cambios.size(), 1U);
    EXPECT_EQ(segunda.cambios[0], (ArticuloPrevisto{QStringLiteral("00033"), QStringLiteral("Longaniza"),
                                                    QStringLiteral("55.5"), QStringLiteral("70")}));
    const QStringList texto = TextoVistaPrevia(segunda);
    EXPECT_TRUE(texto.contains(QStringLiteral("  00033 Longaniza: 55.5 -> 70"))) << texto.join(u'\n').toStdString();
    // Once that send is confirmed there is nothing left to show, a key two articles share included:
    // the scale keeps the last line, and so does the preview.
    const QString rol =
        valor(QStringLiteral("SELECT ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS WHERE NOMBRE = "
                             "'Clave bascula'"));
    EjecutaScript(empresa_, QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, ESTATUS) VALUES "
                                           "(900, 'Gemelo', 'KG', 'A');"
                                           "INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, ENVIAR_A_BASCULA, PESADO, "
                                           "DIAS_DE_CADUCIDAD, TECLA_RAPIDA) VALUES (900, 'S', 'S', 5, NULL);"
                                           "INSERT INTO CLAVES_ARTICULOS VALUES (-1, '33', 900, %1);"
                                           "INSERT INTO PRECIOS_ARTICULOS VALUES (-1, 900, 42, 9.5);")
                                .arg(rol));
    AjustesEnvio a = ajustes();
    a.empresa = empresa_;
    a.soloCambios = true;
    // The program's own cycle: its dates are today's, as the preview's are.
    ASSERT_EQ(orquestador_->ciclo().corre(a), FinCiclo::Terminado);
    const VistaPrevia tercera = previa();
    EXPECT_TRUE(tercera.nuevos.empty());
    EXPECT_TRUE(tercera.cambios.empty()) << TextoVistaPrevia(tercera).join(u'\n').toStdString();

    // An article unflagged: it leaves the next send; the preview, and the cycle's log, say it stays
    // on the scales unless "Borrar y reinsertar" is on.
    EjecutaScript(empresa_, QStringLiteral("UPDATE LIBRES_ARTICULOS SET ENVIAR_A_BASCULA = 'N' WHERE ARTICULO_ID = "
                                           "(SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = 'Crema');"));
    const VistaPrevia cuarta = previa();
    EXPECT_EQ(cuarta.salen, std::vector<QString>{QStringLiteral("00008")});
    EXPECT_TRUE(TextoVistaPrevia(cuarta).contains(
        QStringLiteral("1 artículos ya no se envían y siguen en las básculas: solo un envío con \"Borrar y reinsertar "
                       "artículos.\" los quita: 00008.")))
        << TextoVistaPrevia(cuarta).join(u'\n').toStdString();
    log_.lineas.clear();
    ASSERT_EQ(orquestador_->ciclo().corre(a), FinCiclo::SinCambios);
    EXPECT_TRUE(
        log_.lineas.contains(QStringLiteral("1 artículos ya no se envían y siguen en las básculas: solo un "
                                            "envío con \"Borrar y reinsertar artículos.\" los quita.")))
        << log_.lineas.join(u'\n').toStdString();
    EXPECT_TRUE(logArchivo().contains(QStringLiteral("1 artículos ya no se envían y siguen en las básculas")));
}

TEST_F(CicloEnvioTest, EnviandoSoloCambiosElCorreoVaDespuesDeLasBasculasYUnaListaSoloUnaVez)
{
    AjustesEnvio a = ajustes();
    a.soloCambios = true;
    a.empresa = empresa_;
    // The mail server is reached only after the library was called.
    int llamadasAlCorreo = -1;
    class CorreoQueMira : public EnviadorCorreo {
    public:
        explicit CorreoQueMira(std::function<void()> f) : f_(std::move(f)) {}
        SalidaCorreo EnviaEmail() override
        {
            f_();
            ++veces;
            return salida;
        }
        int veces = 0;
        SalidaCorreo salida = SalidaCorreo::Conecto;

    private:
        std::function<void()> f_;
    } correo([&] { llamadasAlCorreo = bascula_.llamadas; });
    CicloEnvio ciclo(sesion().conexiones, bitacora_, log_, mensajes_, correo, bascula_, orquestador_->almacen(), rutas_,
                     formatos_, [] { return QDate(2026, 3, 1).startOfDay(); });
    const auto ultimoCorreo = [&] { return HistorialCiclos(orquestador_->almacen()).ultimo()->correo; };
    EXPECT_EQ(ciclo.corre(a), FinCiclo::Terminado);
    EXPECT_EQ(llamadasAlCorreo, bascula_.llamadas);
    EXPECT_EQ(correo.veces, 1);
    EXPECT_EQ(ultimoCorreo(), FinCorreo::Enviado);

    // The same refused keys with the next change: not mailed again, and the history says why.
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("61"));
    EXPECT_EQ(ciclo.corre(a), FinCiclo::Terminado);
    EXPECT_EQ(correo.veces, 1);
    EXPECT_EQ(ultimoCorreo(), FinCorreo::Repetido);
    // A list that changed goes; so does the daily whole send's.
    EjecutaScript(empresa_, QStringLiteral("UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = 'XY1' WHERE CLAVE_ARTICULO = "
                                           "'12A';"));
    ciclo.corre(a);
    EXPECT_EQ(correo.veces, 2);
    a.origen = OrigenCiclo::Diario;
    ciclo.corre(a);
    EXPECT_EQ(correo.veces, 3);
    // Sending everything, the order and the e-mail are as they always were: before the library.
    a.soloCambios = false;
    a.origen = OrigenCiclo::Boton;
    const int antes = bascula_.llamadas;
    ciclo.corre(a);
    EXPECT_EQ(correo.veces, 4);
    EXPECT_EQ(llamadasAlCorreo, antes);

    // The mail server out: a list that failed is not tried again with every change (each try may
    // wait for the server's time-out), only once it changes or with the daily whole send.
    a.soloCambios = true;
    a.origen = OrigenCiclo::CambioPrecio;
    correo.salida = SalidaCorreo::SinConexion;
    EjecutaScript(empresa_, QStringLiteral("UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = 'XY2' WHERE CLAVE_ARTICULO = "
                                           "'XY1';"));
    log_.lineas.clear();
    ciclo.corre(a);
    EXPECT_EQ(correo.veces, 5);
    EXPECT_EQ(ultimoCorreo(), FinCorreo::Fallido);
    EXPECT_TRUE(logArchivo().contains(
        QStringLiteral("La misma lista se intentará enviar por correo de nuevo en 15 minutos, o antes si cambia.")));
    CambiaPrecio(empresa_, QStringLiteral("Longaniza"), QStringLiteral("62"));
    EXPECT_EQ(ciclo.corre(a), FinCiclo::Terminado);
    EXPECT_EQ(correo.veces, 5);
    EXPECT_EQ(ultimoCorreo(), FinCorreo::Fallido);
    a.origen = OrigenCiclo::Diario;
    correo.salida = SalidaCorreo::Conecto;
    ciclo.corre(a);
    EXPECT_EQ(correo.veces, 6);
    EXPECT_EQ(ultimoCorreo(), FinCorreo::Enviado);
}

TEST_F(OrquestadorEnvioTest, SoloElProgramaQueEnviaHaceCiclosYLosDemasSeLosPiden)
{
    pagina().guardados.soloCambios = true;
    guardaAjustes();
    // Another program sends for this working folder (the service): this one does not listen, says
    // who does, and the store keeps this process's state, not the other's.
    auto otroEmisor = std::make_unique<CerrojoArchivo>(kCerrojoEmisor, true);
    ASSERT_TRUE(otroEmisor->toma());
    Orquestador::Partes partes{mensajes_, log_, ventana_, bitacora_, bascula_, *equipo_, QString()};
    partes.revisionPuesta = std::chrono::milliseconds(50);
    partes.reintentoEmisor = std::chrono::milliseconds(100);
    orquestador_.reset();
    orquestador_ = std::make_unique<Orquestador>(std::move(partes));
    ASSERT_EQ(orquestador_->cargaConfiguracion(), Arranque::Lista);
    log_.lineas.clear();
    orquestador_->activaEscucha();
    EXPECT_FALSE(orquestador_->esEmisor());
    EXPECT_FALSE(orquestador_->escuchando());
    EXPECT_FALSE(log_.lineas
                     .filter(QStringLiteral("No se escuchan los cambios de precio aquí: otro programa (proceso %1)")
                                 .arg(QCoreApplication::applicationPid()))
                     .isEmpty())
        << log_.lineas.join(u'\n').toStdString();
    const std::optional<EstadoEscucha> escucha = RegistroEscucha(orquestador_->almacen()).lee();
    ASSERT_TRUE(escucha.has_value());
    EXPECT_FALSE(escucha->escuchando);

    // "Enviar precios" here runs no cycle: it is asked of the sender, through the store.
    const int llamadas = bascula_.llamadas;
    EXPECT_EQ(lineas([this] { orquestador_->pideEnvio(); }, 600), std::nullopt);
    EXPECT_EQ(bascula_.llamadas, llamadas);
    EXPECT_FALSE(log_.lineas.filter(QStringLiteral("Se pidió el envío al programa que envía")).isEmpty())
        << log_.lineas.join(u'\n').toStdString();

    // The sender ends: this one takes over and catches up what nobody heard in between, and serves
    // the request left in the store (in that cycle or the next): everything to every scale, and the
    // request says how it ended.
    std::vector<CicloRegistrado> ciclos;
    QObject::connect(orquestador_.get(), &Orquestador::cicloTerminado,
                     [&] { ciclos.push_back(*HistorialCiclos(orquestador_->almacen()).ultimo()); });
    otroEmisor.reset();
    const auto servido = [&] {
        return PedidosEnvio(orquestador_->almacen()).estado(1).value_or(PedidosEnvio::Estado{}).fin;
    };
    EXPECT_TRUE(HastaQue(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return servido().has_value();
        },
        10000));
    EXPECT_TRUE(orquestador_->esEmisor());
    ASSERT_FALSE(ciclos.empty());
    EXPECT_EQ(ciclos.front().origen, OrigenCiclo::Recuperacion);
    EXPECT_TRUE(ciclos.back().completo);
    EXPECT_EQ(ciclos.back().enviados, 6);
    EXPECT_EQ(servido(), FinCiclo::Terminado);
    orquestador_->detiene();
}

TEST_F(OrquestadorEnvioTest, UnCerrojoQueNoSeAbreCuentaComoDeOtro)
{
    // The lock file cannot be opened (a folder in its place; as a clerk, one the service's user made):
    // who sends is not known, so this program does not, and says why once.
    ASSERT_TRUE(QDir().mkpath(kCerrojoEmisor));
    log_.lineas.clear();
    orquestador_->activaEscucha();
    orquestador_->activaEscucha();
    EXPECT_FALSE(orquestador_->esEmisor());
    EXPECT_EQ(log_.lineas.filter(QStringLiteral("No se pudo abrir el cerrojo de esta carpeta")).size(), 1)
        << log_.lineas.join(u'\n').toStdString();
    const int llamadas = bascula_.llamadas;
    EXPECT_EQ(lineas([this] { orquestador_->pideEnvio(); }, 600), std::nullopt);
    EXPECT_EQ(bascula_.llamadas, llamadas);
}
