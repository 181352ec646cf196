/* Serial ports on termios. A port is opened raw and non-blocking; the read and write time-outs
 * are kept in the port record and applied with poll. */
#include "kxserial.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "kxnet.h"

struct serial_port
{
    int fd;
    int read_ms;
    int write_ms;
};

int serial_number_path(int number, char *path, size_t size)
{
    static const char *const kinds[] = {"ttyS", "ttyUSB", "ttyACM"};
    int n;
    if (!path || size == 0 || number < 0 || number >= SERIAL_PORT_MAX)
        return -1;
    n = snprintf(path, size, "/dev/%s%d", kinds[number / 64], number % 64);
    return (n > 0 && (size_t)n < size) ? 0 : -1;
}

/* A single device name: letters, digits and a few punctuation marks, never "." or "..". */
static int plain_device_name(const char *s)
{
    if (!*s || strcmp(s, ".") == 0 || strcmp(s, "..") == 0)
        return 0;
    for (; *s; ++s)
        if (!isalnum((unsigned char)*s) && *s != '_' && *s != '-' && *s != '.')
            return 0;
    return 1;
}

int serial_device_path(const char *name, char *path, size_t size)
{
    int n;
    if (!name || !path || size == 0 || !*name)
        return -1;
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o')
        && (name[2] == 'M' || name[2] == 'm')) {
        char *end = NULL;
        long v;
        if (!name[3] || strlen(name + 3) > 2)
            return -1;
        for (const char *p = name + 3; *p; ++p)
            if (!isdigit((unsigned char)*p))
                return -1;
        v = strtol(name + 3, &end, 10);
        if (v < 0 || v >= SERIAL_VCP_FIRST)
            return -1;
        return serial_number_path((int)v, path, size);
    }
    if (strncmp(name, "/dev/", 5) == 0) {
        /* Used as given, but it may not climb out of /dev. */
        const char *p = name + 4;
        while ((p = strstr(p, "/..")) != NULL) {
            if (p[3] == '/' || p[3] == 0)
                return -1;
            p += 3;
        }
        n = snprintf(path, size, "%s", name);
    } else {
        if (!plain_device_name(name))
            return -1;
        n = snprintf(path, size, "/dev/%s", name);
    }
    return (n > 0 && (size_t)n < size) ? 0 : -1;
}

/* A port counts when its device node exists and, for an on-board UART, the kernel found a UART
 * behind it (the ttyS nodes exist whether or not there is hardware). */
static int port_exists(int number)
{
    char path[64], sys[96];
    struct stat st;

    if (serial_number_path(number, path, sizeof(path)) != 0)
        return 0;
    if (stat(path, &st) != 0 || !S_ISCHR(st.st_mode))
        return 0;
    if (number >= SERIAL_VCP_FIRST)
        return 1;
    snprintf(sys, sizeof(sys), "/sys/class/tty/ttyS%d/type", number);
    FILE *f = fopen(sys, "r");
    if (!f)
        return 0;
    int type = 0;
    if (fscanf(f, "%d", &type) != 1)
        type = 0;
    fclose(f);
    return type != 0;
}

int serial_list_ports(int *ports, int capacity, int vcp_only)
{
    int count = 0;
    if (!ports || capacity <= 0)
        return 0;
    for (int n = vcp_only ? SERIAL_VCP_FIRST : 0; n < SERIAL_PORT_MAX && count < capacity; ++n)
        if (port_exists(n))
            ports[count++] = n;
    return count;
}

static void close_keep_errno(int fd)
{
    int err = errno;
    close(fd);
    errno = err;
}

serial_port *serial_open_name(const char *name)
{
    char path[256];
    struct stat st;
    struct termios tio;
    serial_port *port;
    int fd;

    if (serial_device_path(name, path, sizeof(path)) != 0) {
        errno = EINVAL;
        return NULL;
    }
    fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        close(fd);
        errno = ENOTTY;
        return NULL;
    }
    /* Exclusive: other programs that lock the port see it busy, and the kernel refuses further
     * opens of the device. */
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        errno = EBUSY;
        return NULL;
    }
    (void)ioctl(fd, TIOCEXCL);
    /* Raw line: no echo, no line editing, no character translation, so that bytes pass as they
     * are; the receiver is on and modem control lines are ignored. */
    if (tcgetattr(fd, &tio) != 0) {
        close_keep_errno(fd);
        return NULL;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        close_keep_errno(fd);
        return NULL;
    }
    port = calloc(1, sizeof(*port));
    if (!port) {
        close(fd);
        errno = ENOMEM;
        return NULL;
    }
    port->fd = fd;
    port->read_ms = 100;
    port->write_ms = 100;
    return port;
}

serial_port *serial_open(int number)
{
    char name[32];
    if (number < 0 || number >= SERIAL_PORT_MAX) {
        errno = EINVAL;
        return NULL;
    }
    if (serial_number_path(number, name, sizeof(name)) != 0) {
        errno = EINVAL;
        return NULL;
    }
    return serial_open_name(name);
}

static int speed_of(int baud, speed_t *out)
{
    static const struct
    {
        int baud;
        speed_t speed;
    } table[] = {
        {50, B50},
        {75, B75},
        {110, B110},
        {134, B134},
        {150, B150},
        {200, B200},
        {300, B300},
        {600, B600},
        {1200, B1200},
        {1800, B1800},
        {2400, B2400},
        {4800, B4800},
        {9600, B9600},
        {19200, B19200},
        {38400, B38400},
        {57600, B57600},
        {115200, B115200},
        {230400, B230400},
        {460800, B460800},
        {500000, B500000},
        {576000, B576000},
        {921600, B921600},
        {1000000, B1000000},
        {1152000, B1152000},
        {1500000, B1500000},
        {2000000, B2000000},
        {2500000, B2500000},
        {3000000, B3000000},
        {3500000, B3500000},
        {4000000, B4000000},
    };
    for (size_t i = 0; i < sizeof(table) / sizeof(table[0]); ++i)
        if (table[i].baud == baud) {
            *out = table[i].speed;
            return 0;
        }
    return -1;
}

int serial_configure(serial_port *port, int baud, int parity, int stop_bits)
{
    struct termios tio;
    speed_t speed;

    if (!port || tcgetattr(port->fd, &tio) != 0)
        return -1;
    if (baud <= 0)
        baud = 115200;
    if (parity < 0)
        parity = SERIAL_PARITY_NONE;
    if (stop_bits < 0)
        stop_bits = SERIAL_STOP_ONE;
    if (speed_of(baud, &speed) != 0)
        return -2;
    tio.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= CS8;
    switch (parity) {
    case SERIAL_PARITY_NONE:
        break;
    case SERIAL_PARITY_ODD:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case SERIAL_PARITY_EVEN:
        tio.c_cflag |= PARENB;
        break;
    case SERIAL_PARITY_MARK:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case SERIAL_PARITY_SPACE:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return -2;
    }
    switch (stop_bits) {
    case SERIAL_STOP_ONE:
        break;
    case SERIAL_STOP_TWO:
        tio.c_cflag |= CSTOPB;
        break;
    default:
        /* One and a half stop bits exist only for 5 data bits. */
        return -2;
    }
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return -2;
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0)
        return -2;
    if (tcflush(port->fd, TCIOFLUSH) != 0)
        return -3;
    return 0;
}

int serial_set_timeouts(serial_port *port, int read_ms, int write_ms)
{
    if (!port)
        return -1;
    port->read_ms = read_ms < 0 ? -1 : read_ms;
    port->write_ms = write_ms < 0 ? 0 : write_ms;
    return 0;
}

/* Waits up to ms (none when ms <= 0, for ever when forever is set and ms <= 0) for the events;
 * the returned events when ready, 0 timed out, -1 failure. */
static int wait_fd(int fd, short events, int ms, int forever)
{
    struct pollfd p;
    uint32_t start = timer_ms();
    int wait = ms > 0 ? ms : (forever ? -1 : 0);
    for (;;) {
        p.fd = fd;
        p.events = events;
        p.revents = 0;
        int r = poll(&p, 1, wait);
        if (r > 0)
            return (p.revents & POLLNVAL) ? -1 : (p.revents ? p.revents : events);
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
        if (ms > 0) {
            uint32_t el = timer_ms_since(start);
            if (el >= (uint32_t)ms)
                return 0;
            wait = ms - (int)el;
        }
    }
}

static int read_within(serial_port *port, void *buf, int size, int ms)
{
    if (size <= 0)
        return 0;
    int w = wait_fd(port->fd, POLLIN, ms, 0);
    if (w < 0)
        return -1;
    ssize_t r = read(port->fd, buf, (size_t)size);
    if (r > 0)
        return (int)r;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return -1;
    /* Nothing to read although the line reported a hang-up or an error: the device is gone. */
    if (w > 0 && (w & (POLLHUP | POLLERR))) {
        errno = EIO;
        return -1;
    }
    return 0;
}

int serial_read_timed(serial_port *port, void *buf, int size, int read_ms)
{
    if (!port || (!buf && size > 0))
        return -2;
    return read_within(port, buf, size, read_ms);
}

int serial_read(serial_port *port, void *buf, int size)
{
    if (!port || (!buf && size > 0))
        return -1;
    return read_within(port, buf, size, port->read_ms);
}

int serial_write(serial_port *port, const void *buf, int size)
{
    const uint8_t *p = buf;
    int total = 0;
    uint32_t start = timer_ms();

    if (!port || (!buf && size > 0))
        return -1;
    while (total < size) {
        ssize_t r = write(port->fd, p + total, (size_t)(size - total));
        if (r > 0) {
            total += (int)r;
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        int ms = 0;
        if (port->write_ms > 0) {
            uint32_t el = timer_ms_since(start);
            if (el >= (uint32_t)port->write_ms)
                break;
            ms = port->write_ms - (int)el;
        }
        int w = wait_fd(port->fd, POLLOUT, ms, 1);
        if (w < 0)
            return -1;
        if (w == 0)
            break;
    }
    return total;
}

void serial_close(serial_port *port)
{
    if (!port)
        return;
    /* The exclusive mark belongs to the terminal, not to this descriptor: lift it so that the
     * next user of the port is not refused. */
    (void)ioctl(port->fd, TIOCNXCL);
    close(port->fd);
    free(port);
}

int serial_fd(const serial_port *port)
{
    return port ? port->fd : -1;
}
