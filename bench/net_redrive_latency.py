"""Redrive latency from a pseudo-terminal COM1 to a tcp-listen:// client on
loopback: NAV with redrive on, 1,000 sentences written one at a time into
the COM1 peer, each timed until the TCP client has it. Prints the median
and the maximum (goal: median <= 1 ms).

    python3 bench/net_redrive_latency.py build/orvek
"""

import os
import socket
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402

SENTENCES = 1000


def main(binary):
    with e2e.Session() as s:
        com1 = s.socat_pair("com1")
        port = net.free_port()
        with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
            f.write(net.config(redrive=1))
        app = s.start_orvek(binary, cwd=s.dir, env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": com1.path,
            "ORVEK_COM2": "tcp-listen://127.0.0.1:%d" % port})
        app.wait_for_text("PRESS ANY KEY TO START")
        app.send_keys("Enter")
        app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
        app.type_text("0")
        app.send_keys("Enter")
        app.wait_for_text("WAITING FOR DATA ON COM PORT")
        client = socket.create_connection(("127.0.0.1", port))
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        peer = os.open(com1.peer, os.O_RDWR | os.O_NOCTTY)
        os.write(peer, net.fix(0))
        app.wait_for_text("GPS CURRENT LOCATION")
        time.sleep(0.5)
        client.setblocking(False)
        try:
            while client.recv(65536):
                pass
        except BlockingIOError:
            pass
        client.setblocking(True)
        client.settimeout(5)
        latencies = []
        pending = b""
        for n in range(SENTENCES):
            line = e2e.sentence("GPGLL,38%05.2f,N,07628.10,W,1200%02d,A" % (n % 60, n % 60))
            start = time.perf_counter()
            os.write(peer, line)
            # The line goes out when its CR has come in; it ends with that CR.
            marker = line[:-2] + b"\r"
            while marker not in pending:
                pending += client.recv(65536)
            latencies.append(time.perf_counter() - start)
            pending = pending[pending.index(marker) + len(marker):]
            time.sleep(0.002)
        os.close(peer)
        client.close()
        app.send_keys("F1")
        median = statistics.median(latencies) * 1000
        print("redrive pty COM1 -> tcp-listen client, %d sentences: median %.3f ms, max %.3f ms"
              % (SENTENCES, median, max(latencies) * 1000))


if __name__ == "__main__":
    main(sys.argv[1])
