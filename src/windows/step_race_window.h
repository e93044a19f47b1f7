#pragma once
// CarreraPasoAPaso: the step window ("Carrera Paso a Paso") with the
// scenario of every lesson that brings one, in the table's order.

namespace lumo {

void CarreraPasoAPaso();

}  // namespace lumo
