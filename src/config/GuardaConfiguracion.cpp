/*
 * Checks the configuration page and then writes it to its five stores. ValidaConfiguracion shows
 * each problem and returns where the user should go. GuardaConfiguracion asks for access, tests
 * the scale rows again, takes copies of the settings and runs the stores as a list of named steps.
 * The first step that throws stops the writing, and the names of the steps, split into done and
 * pending, become the message of TextoGuardadoFallido. There is no rollback across stores: what
 * earlier steps wrote stays written.
 */
#include "config/GuardaConfiguracion.h"

#include "config/AjustesGuardados.h"
#include "config/ArchivoBasculas.h"
#include "config/PaginaConfiguracion.h"
#include "notify/Mensajes.h"
#include "platform/ArchivoIni.h"
#include "platform/CodigoAnsi.h"
#include "platform/Errores.h"
#include "platform/Proteccion.h"
#include "platform/Rutas.h"
#include "sesion/Acceso.h"

#include <algorithm>
#include <functional>

namespace zelvanto {

namespace {

const QString kBasculaIncompleta = QStringLiteral("Debe ingresar una direccion IP y un puerto para la báscula");

void aviso(Mensajes& m, const QString& texto)
{
    m.Mensaje(texto, kAvisoDelSistema, Icono::Informacion);
}

Destino configuracion(ControlPagina foco)
{
    return {Pagina::Configuracion, true, foco};
}

// A text value of the page that lands in the settings tree, with its label on the window.
struct CampoDelArbol {
    const char* etiqueta;
    // A reference, not a copy: the record must not outlive the page, and the address tells the
    // length check which field is the password.
    const QString& valor;
    int maximo;
    Destino destino;
};

}  // namespace

int LargoMaximoPasswordCorreo()
{
    return ClaveInstalacion::largoQueCabe(kLargoValorArbol);
}

Validacion ValidaConfiguracion(PaginaConfiguracion& p, SesionEmpresa& s, const TextosPagina& textos, Mensajes& m)
{
    Validacion v;
    // Ends the validation at one problem: shows it, marks the result invalid and returns it with
    // the place to go. Checks that do not use it let the following ones run too.
    const auto para = [&](const QString& texto, Destino destino) {
        aviso(m, texto);
        v.valida = false;
        v.destino = destino;
        return v;
    };
    if (textos.empresa.isEmpty()) {
        return para(QStringLiteral("Debe configurar una empresa para la conexión."),
                    configuracion(ControlPagina::vEmpresas));
    }
    if (textos.lista.isEmpty()) {
        return para(QStringLiteral("Debe configurar un precio de lista para los artículos."),
                    configuracion(ControlPagina::vLista));
    }
    if (p.rolSeleccionado() == nullptr) {
        return para(QStringLiteral("Favor de indicar el rol de clave."), configuracion(ControlPagina::vRol));
    }
    if (p.editados.basculas.empty()) {
        return para(QStringLiteral("Ingrese una o mas básculas."), {Pagina::Basculas});
    }
    p.habilitaConectar(s.conexiones.credenciales);
    if (p.listas.empresasHabilitada && p.editados.empresa >= 0 && s.conexiones.LocalDB.abierta()) {
        // The earlier test accepts any text in the editable list; this one needs a selected entry,
        // because the save stores the list that is selected.
        if (p.editados.lista < 0) {
            return para(QStringLiteral("Favor de indicar la lista de precio."),
                        {Pagina::Envios, true, ControlPagina::vLista});
        }
    } else {
        // Does not return, so the scale and expiry checks below can still show their own problems.
        aviso(m, QStringLiteral("No está conectada la base de datos, verifique la configuración"));
        v.valida = false;
    }
    if (!std::all_of(p.editados.basculas.cbegin(), p.editados.basculas.cend(), BasculaCompleta)) {
        return para(kBasculaIncompleta, {Pagina::Basculas});
    }
    if (p.editados.ajustes.usarClasificadores && p.editados.ajustes.fechaCadGlobal.isEmpty()) {
        aviso(m, QStringLiteral("En caso de usar clasificadores se debe especificar una fecha de caducidad general."));
        v.valida = false;
        // Sets only the control and leaves the page as it was.
        v.destino.foco = ControlPagina::EdtFechaCad;
    }
    // Lengths are measured only once everything before has passed.
    if (!v.valida) {
        return v;
    }
    const Destino correo = {Pagina::Correo, true};
    const auto en = [&](ControlPagina control) {
        Destino d = correo;
        d.foco = control;
        return d;
    };
    const CampoDelArbol campos[] = {
        {"E-Mail del remitente", p.editados.ajustes.correo.remitente, kLargoValorArbol, en(ControlPagina::vCorreoRem)},
        {"Pass", p.editados.passwordCorreo, LargoMaximoPasswordCorreo(), en(ControlPagina::edPass)},
        {"Host", p.editados.ajustes.correo.host, kLargoValorArbol, en(ControlPagina::vHost)},
        {"Puerto", p.editados.ajustes.correo.puerto, kLargoValorArbol, en(ControlPagina::vPuerto)},
        {"E-Mail que recibe", p.editados.ajustes.correo.destinos, kLargoValorArbol, en(ControlPagina::vDestino)},
        {"Dias caducidad", p.editados.ajustes.fechaCadGlobal, kLargoValorArbol,
         configuracion(ControlPagina::EdtFechaCad)},
    };
    // Fields are measured in bytes as they will be encoded, not in characters. A password "ñu"
    // counts 3 in UTF-8, since "ñ" takes two bytes.
    for (const CampoDelArbol& campo : campos) {
        // The password is stored as UTF-8 before it is protected; the rest in the code page.
        const qsizetype largo = &campo.valor == &p.editados.passwordCorreo
                                    ? campo.valor.toUtf8().size()
                                    : s.conexiones.codigo().codifica(campo.valor).size();
        // A value of exactly the maximum passes: 100 bytes fit in a tree value, 101 are refused.
        if (largo > campo.maximo) {
            return para(QStringLiteral("El valor de \"%1\" es demasiado largo: caben %2 caracteres y tiene %3.")
                            .arg(QString::fromUtf8(campo.etiqueta))
                            .arg(campo.maximo)
                            .arg(largo),
                        campo.destino);
        }
    }
    return v;
}

Guardado GuardaConfiguracion(const PaginaConfiguracion& p, SesionEmpresa& s, const TextosPagina& textos, Mensajes& m,
                             PuertaAcceso& acceso, const ClaveInstalacion& clave)
{
    // Starts with "fin" at SinAcceso, so the early return below already reports a refused access.
    Guardado g;
    Conexiones& cx = s.conexiones;
    // With the company closed the first condition fails and no access is asked for.
    if (cx.LocalDB.abierta() && !acceso.PideAcceso(cx.LocalDB, QStringLiteral("Acceso a la configuración"))) {
        return g;
    }
    // Checked before anything is written, so that a refused row leaves every file as it was.
    if (!std::all_of(p.editados.basculas.cbegin(), p.editados.basculas.cend(), BasculaCompleta)) {
        aviso(m, kBasculaIncompleta);
        g.fin = Guardado::Fin::Incompleta;
        g.destino = {Pagina::Basculas};
        return g;
    }

    const EntradaConexion* entrada = p.entradaSeleccionada();
    // With no entry selected the connection name is stored empty, which CargaArchivo takes as no
    // saved connection.
    const AjustesServidor servidor{cx.credenciales.usuario, cx.credenciales.password,
                                   entrada != nullptr ? entrada->nombre : QString(), textos.empresa};
    // What the page holds, with the list it selects; the mail password is protected on its step.
    AjustesGuardados arbol = p.editados.ajustes;
    // These changes touch only the copy. The steps hold it by reference, so the password set in
    // the last step is seen by the save that follows it there.
    arbol.listaPrecio = p.listaSeleccionada();
    arbol.correo.passwordGuardada.clear();
    // The order here is the order of writing. Each text names its step to the user in the final
    // message.
    const std::pair<QString, std::function<void()>> pasos[] = {
        {kArchivoAjustes,
         [&] {
             // Other keys of the file (the Base64 "password") stay as they were.
             ArchivoIni ini(kArchivoAjustes, cx.codigo());
             PonAjustesServidor(ini, servidor, clave);
             ini.guarda();
         }},
        {kArchivoBasculas,
         [&] {
             EscribeArchivoBasculas(kArchivoBasculas, p.editados.basculas, p.editados.ajustes.mostrarVentana,
                                    cx.codigo());
         }},
        {QStringLiteral("la lista de precio y el rol de clave"),
         [&] {
             cx.IniciaTransacciones();
             // A value that was not stored stops the save there, as any other error does.
             GuardaAjustesGuardados(s.registro, arbol, CarpetaArbol::Config);
         }},
        {QStringLiteral("la tabla de básculas"),
         [&] {
             cx.IniciaTransacciones();
             Consulta q(cx.LocalDB, cx.TranUPD, QStringLiteral("GuardaBasculas"));
             try {
                 // Deletion and inserts share one transaction, so a failure on any row brings the
                 // old table back.
                 q.ponSQL(QStringLiteral("DELETE from Dvq_Basculas"));
                 q.ejecuta();
                 q.ponSQL(QStringList{QStringLiteral("INSERT into DVQ_BASCULAS(BASCULA_ID,IP_ADDRESS,MASTER_ADDRESS,"
                                                     "RX_PORT,GRUPO)"),
                                      QStringLiteral("VALUES(-1,:IP,:MASTER,:PUERTO,:GRUPO)")});
                 // The insert is prepared once and run per row, so every parameter is set again
                 // each time; a number left empty is stored as 0.
                 for (const FilaBascula& f : p.editados.basculas) {
                     q.ponTexto(QStringLiteral("IP"), f.IpAddress);
                     q.ponEntero(QStringLiteral("MASTER"), f.MasterAddress.value_or(0));
                     q.ponEntero(QStringLiteral("PUERTO"), f.RxPort.value_or(0));
                     q.ponEntero(QStringLiteral("GRUPO"), f.Group.value_or(0));
                     q.ejecuta();
                 }
                 // The old rows and the new ones change in one commit.
                 cx.ConfirmaTransaccion();
             } catch (...) {
                 // Undoes the deletion, then passes the error on so that the loop below records
                 // this step as pending.
                 cx.CancelaTransaccion();
                 throw;
             }
         }},
        {QStringLiteral("los ajustes de correo y de envío"),
         [&] {
             // Protected inside the step, so a failure here is reported like any other, with the
             // earlier stores listed as done.
             arbol.correo.passwordGuardada = clave.protegeCabiendo(p.editados.passwordCorreo, kLargoValorArbol);
             GuardaAjustesGuardados(s.registro, arbol, CarpetaArbol::Zelvanto);
         }},
    };
    // After an error the remaining steps are only named. If the third fails, "hecho" holds two
    // names and "pendiente" three, the failed one first.
    for (const auto& [que, paso] : pasos) {
        if (g.fin == Guardado::Fin::Error) {
            g.pendiente.append(que);
            continue;
        }
        try {
            paso();
            g.hecho.append(que);
        } catch (const std::exception& e) {
            g.fin = Guardado::Fin::Error;
            g.error = TextoDeError(e);
            g.pendiente.append(que);
        }
    }
    // Needed because "fin" still says SinAcceso when every step has succeeded.
    if (g.fin != Guardado::Fin::Error) {
        g.fin = Guardado::Fin::Escrito;
    }
    return g;
}

// Parts are separated by carriage returns, and an empty list leaves out its sentence: if the first
// step fails, the text goes from the error straight to "No se guardó".
QString TextoGuardadoFallido(const Guardado& g)
{
    QString texto = QStringLiteral("Error: \r") + g.error;
    if (!g.hecho.isEmpty()) {
        texto += QStringLiteral("\r\rSe guardó: ") + g.hecho.join(QStringLiteral(", ")) + u'.';
    }
    if (!g.pendiente.isEmpty()) {
        texto += QStringLiteral("\rNo se guardó: ") + g.pendiente.join(QStringLiteral(", ")) + u'.';
    }
    return texto;
}

}  // namespace zelvanto
