#include "receiver/services.h"

void G_T_Lesen() {}
void G_T_schreiben() {}
