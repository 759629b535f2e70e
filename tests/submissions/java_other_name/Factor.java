// The solution of the course in Java, its class Main in a file of another name.
import java.io.*;
import java.util.*;
class Main {
  public static void main(String[] args) throws IOException {
    BufferedReader in = new BufferedReader(new InputStreamReader(System.in));
    StreamTokenizer t = null;
    boolean[] composite = new boolean[1000000];
    int[] primes = new int[80000]; int count = 0;
    for (int p = 2; p < 1000000; ++p) { if (composite[p]) continue; primes[count++] = p; for (long m = (long) p * p; m < 1000000; m += p) composite[(int) m] = true; }
    StringBuilder out = new StringBuilder();
    String line; List<String> words = new ArrayList<>();
    while ((line = in.readLine()) != null) for (String w : line.trim().split("\\s+")) if (!w.isEmpty()) words.add(w);
    for (String w : words) {
      long n;
      try { n = Long.parseLong(w); } catch (NumberFormatException e) { n = -1; }
      if (n < 0) { System.out.print(out); System.err.print("Error: Chybny vstup!\n"); System.exit(100); }
      if (n == 0) { System.out.print(out); return; }
      out.append("Prvociselny rozklad cisla ").append(n).append(" je:\n");
      if (n == 1) { out.append("1\n"); continue; }
      boolean first = true;
      for (int i = 0; i < count && primes[i] <= n; ++i) {
        int e = 0; while (n % primes[i] == 0) { n /= primes[i]; ++e; }
        if (e == 0) continue;
        out.append(first ? "" : " x ").append(primes[i]); if (e > 1) out.append("^").append(e); first = false;
      }
      if (n > 1) out.append(first ? "1 x " : " x ").append(n);
      out.append("\n");
    }
    System.out.print(out); System.err.print("Error: Chybny vstup!\n"); System.exit(100);
  }
}
