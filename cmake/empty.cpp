// The shared library is made of whole static archives; this unit keeps the target well-formed.
