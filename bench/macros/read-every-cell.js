// Reads every cell of the rectangle handed to the run (quillset-bench macro).
var total = 0;
for (var r = ROWMIN; r <= ROWMAX; r++) {
  for (var c = COLMIN; c <= COLMAX; c++) {
    total += getString(r, c).length;
  }
}
println("characters:", total);
