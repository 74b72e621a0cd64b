 SET TERM ^ ;

CREATE OR ALTER TRIGGER TR_DVQ_REGISTRO FOR DVQ_REGISTRO
ACTIVE BEFORE INSERT POSITION 0
as
begin
  new.registro_id=gen_id(gen_dvq_registro,1);
end
^

CREATE OR ALTER TRIGGER TR_DVQ_ZELVANTO FOR PRECIOS_ARTICULOS
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
as
DECLARE VARIABLE IListap INTEGER;
DECLARE VARIABLE EventoLista VARCHAR(40);
begin

  SELECT  valor
  FROM DVQ_REGISTRO
  WHERE  nombre = 'Lista Precio'
    and padre_id = (select registro_id
                    from DVQ_REGISTRO
                    where nombre = 'Config'
                      and padre_id= (select registro_id
                                     from DVQ_REGISTRO
                                     where NOMBRE = 'Zelvanto'
                                       and padre_id=0))
  into IListap;

  if (IListap is null) then IListap =0;
  if (IListap > 0) then
  begin

   post_event 'Zelvanto';
   /* The list whose price changed, for the services that send one list each. */
   EventoLista = 'Zelvanto_lista_' || new.precio_empresa_id;
   post_event EventoLista;
  end
end
^

SET TERM ; ^
