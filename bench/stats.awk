# Shared by summarise.awk and sittings.awk: the median (the mean of the middle
# two for an even count) for q = 0.5, otherwise the nearest-rank q-quantile, of
# a list of numbers separated by blanks.
function pick(list, q,   n, a, i, j, t, rank) {
  n = split(list, a, " ")
  if (n == 0) return 0
  for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  if (q == 0.5 && n % 2 == 0) return (a[n / 2] + a[n / 2 + 1]) / 2
  rank = int(q * n + 0.999999); if (rank < 1) rank = 1; if (rank > n) rank = n
  return a[rank] + 0
}
