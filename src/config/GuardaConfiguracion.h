#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelvanto {

class ClaveInstalacion;
class Mensajes;
class PuertaAcceso;
class SesionEmpresa;
struct PaginaConfiguracion;

// What the page shows that its state does not keep: the texts of the two editable lists.
struct TextosPagina {
    QString empresa;  // vEmpresas
    QString lista;    // vLista
};

enum class Pagina { Envios, Basculas, Correo, Configuracion };
enum class ControlPagina {
    Ninguno,
    vEmpresas,
    vLista,
    vRol,
    EdtFechaCad,
    vCorreoRem,
    edPass,
    vHost,
    vPuerto,
    vDestino
};

// The settings tree keeps each value in 100 bytes of the code page; the mail password takes more
// once protected, so fewer of its characters fit.
constexpr int kLargoValorArbol = 100;
int LargoMaximoPasswordCorreo();

// Where a check sends the user: a page, edit mode on, a control focused.
struct Destino {
    std::optional<Pagina> pagina;
    bool edicion = false;
    ControlPagina foco = ControlPagina::Ninguno;
};

struct Validacion {
    bool valida = true;
    Destino destino;
};

// The checks before a save, in their order; each problem is shown as it is found. A key role that
// is not among the company's counts as none, and a value too long for its column is refused here,
// so that a save never stops halfway on it. The scale list must have had its row in editing posted
// by the caller.
Validacion ValidaConfiguracion(PaginaConfiguracion& pagina, SesionEmpresa& sesion, const TextosPagina& textos,
                               Mensajes& mensajes);

// How far a save went.
struct Guardado {
    enum class Fin {
        SinAcceso,   // access refused: nothing written
        Incompleta,  // a scale row is incomplete: nothing written
        Escrito,     // every store done: the caller reloads
        Error,       // a store failed: `hecho` says what was kept
    };
    Fin fin = Fin::SinAcceso;
    QStringList hecho;      // what was written, in order
    QStringList pendiente;  // what was not, in order
    QString error;
    Destino destino;
};

// The stores of a save, up to the reload: asks for access while the company is connected, then
// writes Zelvanto.ini, the scale file, the price list and key role, the scale table (in one
// commit) and the tree's values. Files are written beside and renamed. Throws nothing: a failure
// ends the save where it happened and is returned.
Guardado GuardaConfiguracion(const PaginaConfiguracion& pagina, SesionEmpresa& sesion, const TextosPagina& textos,
                             Mensajes& mensajes, PuertaAcceso& acceso, const ClaveInstalacion& clave);

// The message of a save that failed: the error, then what was saved and what was not.
QString TextoGuardadoFallido(const Guardado& g);

}  // namespace zelvanto
