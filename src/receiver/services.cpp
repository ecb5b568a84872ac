#include "receiver/services.h"

void G_W_lesen() {}
void G_W_schreiben() {}
void G_R_Schreiben() {}
void G_R_Lesen() {}
void G_T_Lesen() {}
void G_T_schreiben() {}
