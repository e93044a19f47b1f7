#pragma once
// CarreraPasoAPaso: the step window ("Carrera Paso a Paso") with the
// scenario of every lesson that brings one, in the table's order; shown
// first, the first one, or the one a challenge in "Retos" opens.

#include <cstddef>

namespace lumo {

void CarreraPasoAPaso();
// The step window, scenario (its place among the lessons' scenarios) shown
// first.
void CarreraPasoAPasoEn(std::size_t scenario);

}  // namespace lumo
