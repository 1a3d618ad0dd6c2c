// The link check: a program that takes the address of every public member of the host classes
// and of one operation of every shape of the dialect. Linking it is the check; running it only
// stores the addresses.
#include "Links.h"

int main() {
  links::keepSupport();
  links::keepIR();
  links::keepBuilding();
  links::keepHostOperations();
  links::keepSyntax();
  links::keepDialect();
  links::keepDialectOperations();
  return 0;
}
