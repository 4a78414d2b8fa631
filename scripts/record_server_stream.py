#!/usr/bin/env python3
"""A loopback relay between one client and the game server that keeps every
byte the server sends, for the server-stream fuzz target's seeds.

    record_server_stream.py --server-port P --out FILE   prints "relay on 127.0.0.1:N"
"""
import argparse
import asyncio


async def pipe(reader, writer, sink=None):
    try:
        while data := await reader.read(65536):
            if sink:
                sink.write(data)
                sink.flush()
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        writer.close()


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server-port", type=int, required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    sink = open(args.out, "ab")

    async def serve(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", args.server_port)
        await asyncio.gather(pipe(client_reader, server_writer), pipe(server_reader, client_writer, sink))

    server = await asyncio.start_server(serve, "127.0.0.1", 0)
    print("relay on 127.0.0.1:%d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
